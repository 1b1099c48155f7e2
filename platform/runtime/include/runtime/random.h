// The language's random numbers: a generator seeded from a number (the system seeds it from
// the time of day) that gives uniform single-precision values in [0, 1).
#pragma once

#include <random>

namespace rt {

class Randomizer {
public:
    /// Seeds from every bit of the value, so seeds a fraction of a second apart differ.
    explicit Randomizer(double seed);
    /// The next number, uniform in [0, 1); never 1.
    float next();

private:
    std::mt19937 engine_;
};

}  // namespace rt
