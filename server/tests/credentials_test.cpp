/*
 * Checks the order and the bounds in which threads are let through FairGate and CheckLane. The
 * first caller holds the only place while threads line up behind it one at a time, each seen
 * waiting before the next starts, which fixes the expected order. Giving up that place then lets
 * the line run through, and the recorded order and refusals are compared after the threads are
 * joined.
 */
#include "credentials.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tovix_service {
namespace {

// Waits, bounded, until `count` callers queue at the gate.
bool queued(FairGate& gate, int count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gate.waiting() < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return gate.waiting() == count;
}

TEST(FairGate, LetsCallersInInTheOrderTheyCameAndRefusesALongQueue)
{
    FairGate gate(1);
    gate.enter();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread> callers;
    for (int i = 0; i < 5; ++i) {
        callers.emplace_back([&, i] {
            gate.enter();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            gate.leave();
        });
        // Without this wait the threads could reach the gate in another order than i.
        ASSERT_TRUE(queued(gate, i + 1));
    }
    // Five already wait, so a bound of 5 throws, and the count stays at 5 afterwards.
    EXPECT_THROW(gate.enter(5), HashingBusy);
    EXPECT_TRUE(queued(gate, 5));
    gate.leave();
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    gate.enter(1);  // nobody waits: in at once
    gate.leave();
}

// Waits, bounded, until the lane holds `count` checks.
bool holds(CheckLane& lane, int count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lane.held() != count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return lane.held() == count;
}

TEST(CheckLane, BoundsEachAddressAndAllTakesAddressesInTurnAndMakesRoomForANewOne)
{
    // One check runs at a time, an address holds at most 2 and all together 4, the running one
    // included.
    CheckLane lane(1, 2, 4);
    ASSERT_TRUE(lane.enter("busy"));  // running; everything else waits
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<int> refused;
    std::vector<std::thread> callers;
    const auto ask = [&](const std::string& address, int n) {
        callers.emplace_back([&, address, n] {
            if (!lane.enter(address)) {
                std::lock_guard lock(mutex);
                refused.push_back(n);
                return;
            }
            {
                std::lock_guard lock(mutex);
                order.push_back(address);
            }
            lane.leave(address);
        });
    };
    ask("flood", 1);
    ASSERT_TRUE(holds(lane, 2));
    ask("flood", 2);
    ASSERT_TRUE(holds(lane, 3));
    EXPECT_FALSE(lane.enter("flood"));  // its own bound
    ask("other", 3);
    ASSERT_TRUE(holds(lane, 4));
    // Full: a new address takes the newest waiter's place of the address that holds most.
    ask("first", 4);
    const auto refusedOnce = [&] {
        std::lock_guard lock(mutex);
        return !refused.empty();
    };
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !refusedOnce() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The lane held 4 before "first" came too, so this count proves something only after the
    // refusal above was seen.
    ASSERT_TRUE(holds(lane, 4));
    EXPECT_FALSE(lane.enter("other"));  // full, and "other" holds one already
    lane.leave("busy");
    for (auto& caller : callers)
        caller.join();
    // Only callers started by ask are noted: flood's second gave way, and the two direct refusals
    // are not listed.
    EXPECT_EQ(refused, (std::vector<int>{2}));
    EXPECT_EQ(order, (std::vector<std::string>{"flood", "other", "first"}));
    EXPECT_EQ(lane.held(), 0);
}

}  // namespace
}  // namespace tovix_service
