// Checked integers and the platform's number conversions.
#include "runtime/numeric.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/error.h"
#include "runtime/text.h"

namespace rt {

int16_t toInt16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) raise(kOverflow);
    return static_cast<int16_t>(value);
}

int16_t toInt16(double value) {
    double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) raise(kOverflow);
    return static_cast<int16_t>(r);
}

int32_t toInt32(double value) {
    double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) raise(kOverflow);
    return static_cast<int32_t>(r);
}

int16_t add16(int16_t a, int16_t b) {
    return toInt16(static_cast<int64_t>(a) + b);
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double fl = std::floor(value);
    double diff = value - fl;
    if (diff > 0.5) return fl + 1.0;
    if (diff < 0.5) return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

std::optional<double> parseNumber(std::string_view text) {
    std::string t = trimBlanks(text);
    if (t.empty()) return std::nullopt;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

double leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) return 0.0;
    std::string_view num = text.substr(start, i - start);
    if (!num.empty() && num.front() == '+') num.remove_prefix(1);
    double v = 0;
    std::from_chars(num.data(), num.data() + num.size(), v);
    return v;
}

std::string formatNumber(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
        return buf;
    }
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? ptr : buf);
}

}  // namespace rt
