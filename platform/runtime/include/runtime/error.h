// The one error type every layer throws: a number and a text, as the object model reports them.
// Callers test the number; the text is what the learner or a log line shows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

/// Error numbers of the object model that the system's callers rely on.
enum ErrorNumber : int32_t {
    kInvalidCall = 5,
    kOverflow = 6,
    kSubscriptOutOfRange = 9,
    kDivisionByZero = 11,
    kTypeMismatch = 13,
    kFileNotFound = 53,
    kObjectNotSet = 91,
    kInvalidPropertyValue = 380,
    kCannotCreateObject = 429,
    kNotSupported = 438,
    kWrongArgumentCount = 450,
    kIndexOutOfBounds = 35600,
    kStoreFailure = -2147467259,  // the store's generic "unspecified error"
};

/// A failure with its number and text (UTF-8). Thrown by every layer; never carries a secret.
class Error : public std::runtime_error {
public:
    Error(int32_t number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int32_t number() const noexcept { return number_; }
    std::string text() const { return what(); }

private:
    int32_t number_;
};

/// The standard text for a standard number, in the system's language.
std::string standardText(int32_t number);

/// Throws the standard error for a number.
[[noreturn]] void raise(int32_t number);

}  // namespace rt
