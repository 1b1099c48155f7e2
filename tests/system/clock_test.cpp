#include <gtest/gtest.h>

#include "system/clock.h"

namespace {

// A tick count that starts just short of its wrap and moves only by what is slept.
class WrappingClock : public sys::Clock {
public:
    uint32_t tickCount() override { return ticks; }
    void sleep(uint32_t milliseconds) override { ticks += milliseconds; }
    double secondsSinceMidnight() override { return 0; }
    sys::LocalTime localTime() override { return {}; }
    uint32_t ticks = 0xFFFFFF00u;
};

TEST(ClockWait, LastsItsTimeAcrossTheTickCountsWrapWhileProcessingEvents) {
    WrappingClock clock;
    int rounds = 0;
    clock.waitProcessing(600, [&] { ++rounds; });
    EXPECT_EQ(static_cast<uint32_t>(clock.ticks - 0xFFFFFF00u), 600u);
    EXPECT_GT(rounds, 1);
}

TEST(ClockWait, AWaitOfNothingReturnsAtOnceWithoutProcessingEvents) {
    WrappingClock clock;
    int rounds = 0;
    clock.waitProcessing(0, [&] { ++rounds; });
    EXPECT_EQ(rounds, 0);
    EXPECT_EQ(clock.ticks, 0xFFFFFF00u);
}

}  // namespace
