// Passwords: argon2id hashes for the store, a short-lived keyed hash of passwords already
// verified, and the slow-down of repeated failed logins.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <unordered_map>

namespace tovix_service {

class PasswordHasher {
public:
    // `cost`: "interactive", "moderate" or "minimum".
    explicit PasswordHasher(const std::string& cost);
    // The argon2id string of `password`; throws when memory runs out.
    std::string hash(const std::string& password);
    bool verify(const std::string& storedHash, const std::string& password);

private:
    std::uint64_t opslimit_;
    std::size_t memlimit_;
    // Each argon2id run takes its memory at once; two at a time keep a burst of logins bounded.
    std::counting_semaphore<2> running_{2};
};

using Clock = std::chrono::steady_clock;

// Passwords verified in the last minutes, kept only as a hash under a key that lives in memory.
class VerifiedPasswords {
public:
    explicit VerifiedPasswords(std::chrono::seconds lifetime);
    bool contains(const std::string& id, const std::string& storedHash, const std::string& password,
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

// After `allowed` failed password checks of one id, checks of that id fail for `lock` seconds.
class LoginThrottle {
public:
    LoginThrottle(int allowed, std::chrono::seconds lock);
    bool locked(const std::string& id, Clock::time_point now);
    void failed(const std::string& id, Clock::time_point now);
    void succeeded(const std::string& id);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point lockedUntil;
    };
    int allowed_;
    std::chrono::seconds lock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tovix_service
