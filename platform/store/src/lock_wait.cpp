// The library's busy handler with its steps, and the sleep between them, which a test can stand
// in for (store_seams.h) to count the waits without spending them.
#include "lock_wait.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "store/store.h"
#include "store_seams.h"

namespace store {

namespace {

void realSleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

seams::Sleep& sleepSeam() {
    static seams::Sleep sleep = nullptr;
    return sleep;
}

// The library's busy handler: called with the number of tries so far each time the file is
// locked by another connection. It waits a little longer each time and gives up once the waits
// add up to kLockWaitMilliseconds. The wait stays short: other programs saving one after another
// free the file only for moments, and a waiter that sleeps long misses every one of them.
int waitForLock(void*, int tries) {
    static constexpr int kDelays[] = {1, 2, 5, 10};
    constexpr int kSteps = static_cast<int>(std::size(kDelays));
    int waited = 0;
    for (int i = 0; i < std::min(tries, kSteps); ++i) waited += kDelays[i];
    if (tries > kSteps) waited += (tries - kSteps) * kDelays[kSteps - 1];
    if (waited >= kLockWaitMilliseconds) return 0;
    const int delay = std::min(kDelays[std::min(tries, kSteps - 1)], kLockWaitMilliseconds - waited);
    (sleepSeam() ? sleepSeam() : realSleep)(delay);
    return 1;
}

}  // namespace

void seams::setSleep(Sleep sleep) {
    sleepSeam() = sleep;
}

void waitWhenLocked(sqlite3* db) {
    sqlite3_busy_handler(db, &waitForLock, nullptr);
}

bool isLock(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

}  // namespace store
