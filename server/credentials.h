// Passwords: argon2id hashes for the store, served first come first served, and a short-lived
// keyed hash of passwords already verified.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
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

private:
    using Tag = std::array<unsigned char, 32>;
    Tag tag(const std::string& id, const std::string& storedHash, const std::string& password) const;
    struct Entry {
        Tag tag;
        Clock::time_point expires;
    };
    std::chrono::seconds lifetime_;
    std::array<unsigned char, 32> key_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tovix_service
