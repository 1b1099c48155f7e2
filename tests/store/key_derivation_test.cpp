#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "key_derivation.h"

namespace {

// The derivation must give OpenSSL's bytes exactly, or no bank file opens: passwords shorter
// than, as long as and longer than a SHA-1 block (a longer one is hashed first), salts that keep
// the first block short or push it over, one round and many, outputs of part of a block, one
// block and more than one.
TEST(KeyDerivation, GivesOpenSslsBytesForEveryPasswordSaltRoundCountAndLength) {
    struct Case {
        std::string password;
        std::string salt;
        unsigned rounds;
        size_t bytes;
    };
    const std::string zeroInside("a\0b", 3);
    const std::vector<Case> cases{
        {"s3cret-pass", "0123456789abcdef", 64000, 32},
        {"", "0123456789abcdef", 2, 32},
        {"密码", "", 1, 20},
        {zeroInside, "x", 3, 48},
        {std::string(64, 'k'), "0123456789abcdef", 1000, 32},
        {std::string(65, 'k'), "0123456789abcdef", 1000, 32},
        {std::string(200, 'p'), std::string(60, 's'), 17, 41},
        {"another", std::string(16, '\xff'), 64000, 1},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> expected(c.bytes), got(c.bytes);
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(c.password.data(), static_cast<int>(c.password.size()),
                                         reinterpret_cast<const unsigned char*>(c.salt.data()),
                                         static_cast<int>(c.salt.size()), static_cast<int>(c.rounds),
                                         static_cast<int>(c.bytes), expected.data()),
                  1);
        store::pbkdf2HmacSha1(c.password, reinterpret_cast<const unsigned char*>(c.salt.data()), c.salt.size(),
                              c.rounds, got.data(), got.size());
        EXPECT_EQ(got, expected) << "password of " << c.password.size() << " bytes, salt of " << c.salt.size()
                                 << " bytes, " << c.rounds << " rounds, " << c.bytes << " bytes out";
    }
}

}  // namespace
