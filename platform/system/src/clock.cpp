// The real clock over the monotonic and wall clocks.
#include "system/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace sys {

void Clock::waitProcessing(uint32_t milliseconds, const std::function<void()>& processEvents) {
    const uint32_t start = tickCount();
    for (;;) {
        const uint32_t passed = tickCount() - start;
        if (passed >= milliseconds) return;
        if (processEvents) processEvents();
        // A short rest between rounds keeps the loop from taking a whole processor while the
        // window still answers at once.
        sleep(std::min<uint32_t>(milliseconds - passed, 5));
    }
}

namespace {

class RealClock : public Clock {
public:
    uint32_t tickCount() override {
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(ms.count());
    }
    void sleep(uint32_t milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    double secondsSinceMidnight() override {
        auto now = std::chrono::system_clock::now();
        std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        auto frac = std::chrono::duration<double>(now.time_since_epoch()).count();
        frac -= static_cast<double>(static_cast<long long>(frac));
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
    }
    LocalTime localTime() override {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    }
};

RealClock realClock;
Clock* current = &realClock;

}  // namespace

Clock& clock() {
    return *current;
}
void setClock(Clock* c) {
    current = c ? c : &realClock;
}

}  // namespace sys
