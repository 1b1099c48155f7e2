// Where a test stands in for what the store asks of the system: the status of a file, by which
// a kept handle is matched with its file, and the sleep between tries at a locked file. Both
// default to the system's own.
#pragma once

#include <sys/stat.h>

namespace store::seams {

using StatFile = int (*)(const char* path, struct stat* status);
using Sleep = void (*)(int milliseconds);

/// nullptr restores ::stat.
void setStatFile(StatFile statFile);
/// nullptr restores the real sleep.
void setSleep(Sleep sleep);

}  // namespace store::seams
