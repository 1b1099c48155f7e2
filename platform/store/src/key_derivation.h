// PBKDF2-HMAC-SHA1 for the bank key. HMAC's inner and outer pad states are computed once per
// password, so each round costs two compressions and nothing else; the output is the standard
// derivation's, byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace store {

/// Fills `out` (any length) with PBKDF2-HMAC-SHA1 of `password` and `salt` over `rounds`
/// rounds (at least 1).
void pbkdf2HmacSha1(std::string_view password, const unsigned char* salt, size_t saltBytes, unsigned rounds,
                    unsigned char* out, size_t outBytes);

}  // namespace store
