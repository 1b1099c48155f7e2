// The one clock every wait and time reading of the system goes through, so tests can run
// the waits instantly and see exactly which waits were made.
#pragma once

#include <cstdint>
#include <functional>

namespace sys {

/// A local calendar date and time of day, to the second.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start, wrapping like the platform's tick count.
    virtual uint32_t tickCount() = 0;
    /// Blocks the calling thread.
    virtual void sleep(uint32_t milliseconds) = 0;
    /// Waits while calling `processEvents` over and over: a loop on the tick count in which the
    /// time passed is the difference of two counts modulo 2^32, so a wrap of the count does not
    /// disturb it. A wait of 0 returns at once.
    virtual void waitProcessing(uint32_t milliseconds, const std::function<void()>& processEvents);
    /// Seconds since local midnight, with their fraction (the random generator's seed).
    virtual double secondsSinceMidnight() = 0;
    /// The current local date and time.
    virtual LocalTime localTime() = 0;
};

/// The clock in use: the real one unless a test installed another.
Clock& clock();
/// Installs a clock (nullptr restores the real one). The caller keeps ownership.
void setClock(Clock* clock);

}  // namespace sys
