/*
 * Limits how many password computations run at once and remembers recent successes so that a
 * repeat can skip the slow hash. FairGate admits callers strictly in order of arrival, and
 * PasswordHasher passes through it around each computation. CheckLane takes turns between
 * addresses instead, and caps what each address and all together may hold. VerifiedPasswords keeps
 * a keyed tag per id, valid for a limited time that each successful recall renews.
 */
#include "credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace tovix_service {

namespace {

// Old entries are dropped once a table grows past this, so unknown ids cannot fill memory.
constexpr std::size_t kPruneAbove = 50000;

}  // namespace

// Each successful enter needs one leave. A negative limit means no limit; otherwise it counts
// waiting callers, not running ones: with limit 3, next ticket 10 and ticket 7 being served, three
// are waiting and the caller is refused.
void FairGate::enter(int queueLimit)
{
    std::unique_lock lock(mutex_);
    if (queueLimit >= 0 && nextTicket_ - nowServing_ >= std::uint64_t(queueLimit))
        throw HashingBusy();
    // Taken only after the limit check, because a ticket whose holder had gone would block all
    // later ones.
    const std::uint64_t ticket = nextTicket_++;
    // running_ counts the free places, not the busy ones. Each waiter looks for its own number, so
    // all must be woken: a single wake-up could reach the wrong one.
    turn_.wait(lock, [&] { return ticket == nowServing_ && running_ > 0; });
    ++nowServing_;
    --running_;
    // The next ticket may be let in too if a place is free.
    turn_.notify_all();
}

void FairGate::leave()
{
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    turn_.notify_all();
}

int FairGate::waiting()
{
    std::lock_guard lock(mutex_);
    return int(nextTicket_ - nowServing_);
}

// Both limits count waiting and running checks together; only the first argument sets how many run
// at once.
CheckLane::CheckLane(int running, int perAddress, int inAll) : free_(running), perAddress_(perAddress), inAll_(inAll) {}

// Blocks until admitted or evicted. Call leave only after true: a refused caller was never
// counted, and an evicted one has already been taken off the counts.
bool CheckLane::enter(const std::string& address)
{
    std::unique_lock lock(mutex_);
    const auto found = heldBy_.find(address);
    const int mine = found == heldBy_.end() ? 0 : found->second;
    // An address that holds nothing yet takes the place of another's last waiter, so a flood
    // from a few addresses never shuts out the first check of any other.
    if (mine >= perAddress_ || (held_ >= inAll_ && (mine > 0 || !evictFromLargest())))
        return false;
    ++heldBy_[address];
    ++held_;
    // The queue holds a pointer to this local object. That works because admission and eviction
    // both take the pointer out of the queue before this call can wake and return.
    Waiter waiter;
    auto& queue = queues_[address];
    // An address stands in rotation_ exactly once while it has waiters, however many they are.
    if (queue.empty())
        rotation_.push_back(address);
    queue.push_back(&waiter);
    admitNext();
    turn_.wait(lock, [&] { return waiter.admitted || waiter.evicted; });
    return waiter.admitted;
}

bool CheckLane::evictFromLargest()
{
    std::string largest;
    // Starting at 1 spares addresses that hold a single check. Only addresses with someone waiting
    // are looked at, since a running check cannot be withdrawn. If A holds 6, B 3 and C 1 of 10, a
    // newcomer D costs A its latest waiter, leaving A with 5.
    int most = 1;
    for (const auto& [address, queue] : queues_)
        if (heldBy_[address] > most) {
            most = heldBy_[address];
            largest = address;
        }
    if (largest.empty())
        return false;
    auto queue = queues_.find(largest);
    queue->second.back()->evicted = true;
    queue->second.pop_back();
    if (queue->second.empty()) {
        queues_.erase(queue);
        std::erase(rotation_, largest);
    }
    --held_;
    // Stays at 1 or more, because the chosen address held at least two.
    --heldBy_[largest];
    turn_.notify_all();
    return true;
}

void CheckLane::leave(const std::string& address)
{
    std::lock_guard lock(mutex_);
    ++free_;
    --held_;
    if (--heldBy_[address] <= 0)
        heldBy_.erase(address);
    admitNext();
}

int CheckLane::held()
{
    std::lock_guard lock(mutex_);
    return held_;
}

// Needs the mutex held. The front address gets one place and goes to the back if it has more
// waiting: with a1, a2, a3 from one address and b1 from another, the order is a1, b1, a2, a3.
void CheckLane::admitNext()
{
    bool admitted = false;
    while (free_ > 0 && !rotation_.empty()) {
        const std::string address = std::move(rotation_.front());
        rotation_.pop_front();
        auto queue = queues_.find(address);
        queue->second.front()->admitted = true;
        queue->second.pop_front();
        if (queue->second.empty())
            queues_.erase(queue);
        else
            rotation_.push_back(address);
        --free_;
        admitted = true;
    }
    if (admitted)
        turn_.notify_all();
}

// Any other cost word gets the interactive limits. They apply to new hashes only, since a stored
// hash carries its own.
PasswordHasher::PasswordHasher(const std::string& cost, int queueLimit) : queueLimit_(queueLimit)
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
    gate_.enter(queueLimit_);
    const int rc = crypto_pwhash_str(out, password.data(), password.size(), opslimit_, memlimit_);
    // The place is given back before the result is looked at, so a failed computation does not
    // keep it.
    gate_.leave();
    if (rc != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::verify(const std::string& storedHash, const std::string& password)
{
    gate_.enter();
    const bool match = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
    gate_.leave();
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
        // Each length goes in before its text, so "ab" with "c" and "a" with "bc" give different
        // tags.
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

bool VerifiedPasswords::recall(const std::string& id, const std::string& storedHash, const std::string& password,
                               Clock::time_point now)
{
    const auto recalled = recalledHash(id, password, now);
    // The entry may date from before a password change, so its hash must also equal the one stored
    // now.
    return recalled && *recalled == storedHash;
}

void VerifiedPasswords::remember(const std::string& id, const std::string& storedHash, const std::string& password,
                                 Clock::time_point now)
{
    // Computed before locking, which keeps other threads from waiting on it.
    const Tag value = tag(id, storedHash, password);
    std::lock_guard lock(mutex_);
    if (entries_.size() > kPruneAbove)
        std::erase_if(entries_, [now](const auto& entry) { return entry.second.expires <= now; });
    entries_[id] = {value, storedHash, now + lifetime_};
}

std::optional<std::string> VerifiedPasswords::recalledHash(const std::string& id, const std::string& password,
                                                           Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end() || found->second.expires <= now)
        return std::nullopt;
    // The tag is rebuilt from the remembered hash, so the caller needs only the id and the
    // password.
    const Tag wanted = tag(id, found->second.storedHash, password);
    if (sodium_memcmp(found->second.tag.data(), wanted.data(), wanted.size()) != 0)
        return std::nullopt;
    // With a lifetime of 600 seconds, an entry made at 0 and recalled at 500 lasts until 1100; at
    // exactly 1100 it has expired.
    found->second.expires = now + lifetime_;
    return found->second.storedHash;
}

}  // namespace tovix_service
