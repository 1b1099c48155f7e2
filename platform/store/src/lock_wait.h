// The wait at a file that another connection, of this process or another, holds locked: every
// handle the store opens waits a few seconds in short steps before a step fails as locked.
#pragma once

struct sqlite3;

namespace store {

// Makes every step of `db` that meets a lock wait for it, kLockWaitMilliseconds in all.
void waitWhenLocked(sqlite3* db);

// Whether a library result code says another connection holds the file.
bool isLock(int rc);

}  // namespace store
