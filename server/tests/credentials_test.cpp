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
        ASSERT_TRUE(queued(gate, i + 1));
    }
    EXPECT_THROW(gate.enter(5), HashingBusy);
    EXPECT_TRUE(queued(gate, 5));
    gate.leave();
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    gate.enter(1);  // nobody waits: in at once
    gate.leave();
}

}  // namespace
}  // namespace tovix_service
