// Derived keys kept per password and file salt. The system opens its bank on every call and a
// derivation costs milliseconds; files made with one salt and one password share one key.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "cipher_format.h"

namespace store {

using KeyId = std::array<unsigned char, 32>;

// Names a (password, salt) pair without holding the password.
KeyId keyId(const std::string& password, const Salt& salt);

// Derived keys by (password, salt). Only derived keys are kept, never the password; they
// live in this process's memory and are never written or logged.
class KeyCache {
public:
    // The key for `password` on a file salted with `salt`, derived on first use.
    std::string rawKey(const std::string& password, const Salt& salt);
    // Whether the key for the pair is derived already.
    bool holds(const std::string& password, const Salt& salt);
    ~KeyCache();

private:
    std::mutex mutex_;
    std::map<std::string, std::string> keys_;
};

KeyCache& keyCache();

}  // namespace store
