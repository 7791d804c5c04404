#include "credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace tovix_service {

namespace {

// Old entries are dropped once a table grows past this, so unknown ids cannot fill memory.
constexpr std::size_t kPruneAbove = 50000;

}  // namespace

PasswordHasher::PasswordHasher(const std::string& cost)
{
    if (cost == "minimum") {
        opslimit_ = crypto_pwhash_OPSLIMIT_MIN;
        memlimit_ = crypto_pwhash_MEMLIMIT_MIN;
    } else if (cost == "moderate") {
        opslimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
        memlimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
    } else {
        opslimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        memlimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
}

std::string PasswordHasher::hash(const std::string& password)
{
    char out[crypto_pwhash_STRBYTES];
    running_.acquire();
    const int rc = crypto_pwhash_str(out, password.data(), password.size(), opslimit_, memlimit_);
    running_.release();
    if (rc != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::verify(const std::string& storedHash, const std::string& password)
{
    running_.acquire();
    const bool match = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
    running_.release();
    return match;
}

VerifiedPasswords::VerifiedPasswords(std::chrono::seconds lifetime) : lifetime_(lifetime)
{
    randombytes_buf(key_.data(), key_.size());
}

VerifiedPasswords::Tag VerifiedPasswords::tag(const std::string& id, const std::string& storedHash,
                                              const std::string& password) const
{
    // The stored hash is part of the message, so a changed password drops the old entry by itself.
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), 32);
    const auto feed = [&state](const std::string& text) {
        const std::uint64_t size = text.size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&size), sizeof size);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    feed(id);
    feed(storedHash);
    feed(password);
    Tag result;
    crypto_generichash_final(&state, result.data(), result.size());
    return result;
}

bool VerifiedPasswords::contains(const std::string& id, const std::string& storedHash, const std::string& password,
                                 Clock::time_point now)
{
    const Tag wanted = tag(id, storedHash, password);
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    return found != entries_.end() && found->second.expires > now &&
           sodium_memcmp(found->second.tag.data(), wanted.data(), wanted.size()) == 0;
}

void VerifiedPasswords::remember(const std::string& id, const std::string& storedHash, const std::string& password,
                                 Clock::time_point now)
{
    const Tag value = tag(id, storedHash, password);
    std::lock_guard lock(mutex_);
    if (entries_.size() > kPruneAbove)
        std::erase_if(entries_, [now](const auto& entry) { return entry.second.expires <= now; });
    entries_[id] = {value, now + lifetime_};
}

LoginThrottle::LoginThrottle(int allowed, std::chrono::seconds lock) : allowed_(allowed), lock_(lock) {}

bool LoginThrottle::locked(const std::string& id, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    return found != entries_.end() && found->second.lockedUntil > now;
}

void LoginThrottle::failed(const std::string& id, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    if (entries_.size() > kPruneAbove) {
        const auto stale = now - std::chrono::minutes(15) - lock_;
        std::erase_if(entries_, [stale](const auto& entry) {
            return entry.second.lastFailure < stale && entry.second.lockedUntil < stale;
        });
    }
    Entry& entry = entries_[id];
    // Failures spread over more than a quarter of an hour do not add up.
    if (entry.failures > 0 && now - entry.lastFailure > std::chrono::minutes(15))
        entry.failures = 0;
    entry.lastFailure = now;
    if (++entry.failures >= allowed_) {
        entry.failures = 0;
        entry.lockedUntil = now + lock_;
    }
}

void LoginThrottle::succeeded(const std::string& id)
{
    std::lock_guard lock(mutex_);
    entries_.erase(id);
}

}  // namespace tovix_service
