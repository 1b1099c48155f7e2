// The derivation over SHA-1's compression function: the pads are absorbed once, and each round
// then feeds one prepared block through the inner state and one through the outer state. The
// low-level SHA-1 calls are kept by OpenSSL 3 only as deprecated, but they are the ones that use
// the processor's SHA instructions without the per-call cost of the EVP layer.
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include "key_derivation.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace store {

namespace {

constexpr size_t kBlock = SHA_CBLOCK;          // 64
constexpr size_t kDigest = SHA_DIGEST_LENGTH;  // 20

void putBigEndian32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void stateToDigest(const SHA_CTX& c, unsigned char* out) {
    putBigEndian32(out, c.h0);
    putBigEndian32(out + 4, c.h1);
    putBigEndian32(out + 8, c.h2);
    putBigEndian32(out + 12, c.h3);
    putBigEndian32(out + 16, c.h4);
}

struct PadStates {
    SHA_CTX inner, outer;
};

PadStates padStates(std::string_view password) {
    std::array<unsigned char, kBlock> key{};
    if (password.size() > kBlock)
        SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key.data());
    else
        std::memcpy(key.data(), password.data(), password.size());
    PadStates s;
    std::array<unsigned char, kBlock> pad;
    for (size_t i = 0; i < kBlock; ++i) pad[i] = key[i] ^ 0x36;
    SHA1_Init(&s.inner);
    SHA1_Update(&s.inner, pad.data(), pad.size());
    for (size_t i = 0; i < kBlock; ++i) pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&s.outer);
    SHA1_Update(&s.outer, pad.data(), pad.size());
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(pad.data(), pad.size());
    return s;
}

}  // namespace

void pbkdf2HmacSha1(std::string_view password, const unsigned char* salt, size_t saltBytes, unsigned rounds,
                    unsigned char* out, size_t outBytes) {
    const PadStates pads = padStates(password);
    // A block holding one 20-byte digest after a pad block: the digest, 0x80, zeros, and the
    // message length in bits (64 + 20 bytes) at the end.
    std::array<unsigned char, kBlock> block{};
    block[kDigest] = 0x80;
    putBigEndian32(block.data() + kBlock - 4, (kBlock + kDigest) * 8);

    std::array<unsigned char, kDigest> u{}, t{};
    for (uint32_t index = 1; outBytes > 0; ++index) {
        unsigned char counter[4];
        putBigEndian32(counter, index);
        SHA_CTX c = pads.inner;
        SHA1_Update(&c, salt, saltBytes);
        SHA1_Update(&c, counter, sizeof counter);
        SHA1_Final(u.data(), &c);
        c = pads.outer;
        SHA1_Update(&c, u.data(), u.size());
        SHA1_Final(u.data(), &c);
        t = u;
        for (unsigned round = 1; round < rounds; ++round) {
            std::memcpy(block.data(), u.data(), kDigest);
            c = pads.inner;
            SHA1_Transform(&c, block.data());
            stateToDigest(c, block.data());
            c = pads.outer;
            SHA1_Transform(&c, block.data());
            stateToDigest(c, u.data());
            for (size_t i = 0; i < kDigest; ++i) t[i] ^= u[i];
        }
        const size_t n = std::min(outBytes, kDigest);
        std::memcpy(out, t.data(), n);
        out += n;
        outBytes -= n;
    }
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(t.data(), t.size());
    OPENSSL_cleanse(block.data(), block.size());
}

}  // namespace store
