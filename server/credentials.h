// Passwords: argon2id hashes for the store, served first come first served, and a short-lived
// keyed hash of passwords already verified.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace tovix_service {

// Thrown instead of queueing work that the queue has no room for.
struct HashingBusy : std::runtime_error {
    HashingBusy() : std::runtime_error("password hashing queue is full") {}
};

// Lets `running` callers in at a time, in the order they came.
class FairGate {
public:
    explicit FairGate(int running) : running_(running) {}
    // Waits for this caller's turn; with `queueLimit`, throws HashingBusy at once when that many
    // callers wait already.
    void enter(int queueLimit = -1);
    void leave();
    // Callers waiting, not yet let in.
    int waiting();

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    int running_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t nowServing_ = 0;  // tickets below this have been let in
};

// Password checks whose outcome is not known yet (no remembered password): at most `perAddress`
// of one client address and `inAll` in all, waiting or running; `running` at a time, taken in
// turn address by address, so a flood from some addresses delays a first sign-in elsewhere by
// one check per flooding address at most. When the lane is full, the first check of an address
// takes the place of the newest waiter of the address that holds most. Threads that wait here are few, and the requests of a
// verified password and every write never wait behind them.
class CheckLane {
public:
    CheckLane(int running, int perAddress, int inAll);
    // Waits for the caller's turn; false at once when the lane has no room for it.
    bool enter(const std::string& address);
    void leave(const std::string& address);
    // Checks waiting or running.
    int held();

    // Holds a place in the lane for one scope.
    class Turn {
    public:
        Turn(CheckLane& lane, std::string address) : lane_(lane), address_(std::move(address))
        {
            admitted_ = lane_.enter(address_);
        }
        ~Turn()
        {
            if (admitted_)
                lane_.leave(address_);
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        explicit operator bool() const { return admitted_; }

    private:
        CheckLane& lane_;
        std::string address_;
        bool admitted_ = false;
    };

private:
    struct Waiter {
        bool admitted = false;
        bool evicted = false;  // its place went to another address: answered as no room
    };
    void admitNext();
    // Drops the newest waiter of the address that holds most, if it holds more than one.
    bool evictFromLargest();

    std::mutex mutex_;
    std::condition_variable turn_;
    int free_;
    int perAddress_;
    int inAll_;
    int held_ = 0;
    std::unordered_map<std::string, int> heldBy_;                  // waiting and running, per address
    std::unordered_map<std::string, std::deque<Waiter*>> queues_;  // waiting, per address
    std::deque<std::string> rotation_;                             // addresses with waiters, in turn
};

class PasswordHasher {
public:
    // `cost`: "interactive", "moderate" or "minimum". Work asked without a signed-in member (a
    // registration, a password change) is refused once `queueLimit` runs wait.
    PasswordHasher(const std::string& cost, int queueLimit);
    // The argon2id string of `password`; throws HashingBusy when the queue is long, and when
    // memory runs out.
    std::string hash(const std::string& password);
    // Waits its turn however long the queue is.
    bool verify(const std::string& storedHash, const std::string& password);

private:
    std::uint64_t opslimit_;
    std::size_t memlimit_;
    int queueLimit_;
    // Each argon2id run takes its memory at once; two at a time keep a burst of logins bounded.
    FairGate gate_{2};
};

using Clock = std::chrono::steady_clock;

// Passwords verified in the last minutes, kept only as a hash under a key that lives in memory.
class VerifiedPasswords {
public:
    explicit VerifiedPasswords(std::chrono::seconds lifetime);
    // True when this password of the member was verified within the lifetime; the lifetime then
    // starts again, so a game that keeps playing keeps its password remembered.
    bool recall(const std::string& id, const std::string& storedHash, const std::string& password,
                Clock::time_point now);
    void remember(const std::string& id, const std::string& storedHash, const std::string& password,
                  Clock::time_point now);
    // The stored hash this password of the member was verified against within the lifetime (the
    // lifetime then starts again), for a request that checks the member's hash is still that in
    // its own read of the store; nullopt when none is.
    std::optional<std::string> recalledHash(const std::string& id, const std::string& password, Clock::time_point now);

private:
    using Tag = std::array<unsigned char, 32>;
    Tag tag(const std::string& id, const std::string& storedHash, const std::string& password) const;
    struct Entry {
        Tag tag;
        std::string storedHash;
        Clock::time_point expires;
    };
    std::chrono::seconds lifetime_;
    std::array<unsigned char, 32> key_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tovix_service
