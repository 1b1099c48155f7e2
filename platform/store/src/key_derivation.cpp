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
    PadStates pads = padStates(password);
    // Output blocks are independent chains. Two are run side by side, so that the processor
    // works on one while the other waits for its last result (the bank key is two blocks).
    constexpr size_t kLanes = 2;
    struct Lane {
        std::array<unsigned char, kBlock> block{};  // one digest after a pad block, padded
        std::array<unsigned char, kDigest> t{};
        SHA_CTX c{};
    };
    std::array<Lane, kLanes> lanes;
    for (auto& lane : lanes) {
        // The digest, 0x80, zeros, and the message length in bits (64 + 20 bytes) at the end.
        lane.block[kDigest] = 0x80;
        putBigEndian32(lane.block.data() + kBlock - 4, (kBlock + kDigest) * 8);
    }
    for (uint32_t index = 1; outBytes > 0; index += kLanes) {
        for (uint32_t l = 0; l < kLanes; ++l) {
            Lane& lane = lanes[l];
            unsigned char counter[4];
            putBigEndian32(counter, index + l);
            lane.c = pads.inner;
            SHA1_Update(&lane.c, salt, saltBytes);
            SHA1_Update(&lane.c, counter, sizeof counter);
            SHA1_Final(lane.block.data(), &lane.c);
            lane.c = pads.outer;
            SHA1_Update(&lane.c, lane.block.data(), kDigest);
            SHA1_Final(lane.block.data(), &lane.c);
            std::memcpy(lane.t.data(), lane.block.data(), kDigest);
        }
        for (unsigned round = 1; round < rounds; ++round) {
            for (auto& lane : lanes) {
                lane.c = pads.inner;
                SHA1_Transform(&lane.c, lane.block.data());
                stateToDigest(lane.c, lane.block.data());
            }
            for (auto& lane : lanes) {
                lane.c = pads.outer;
                SHA1_Transform(&lane.c, lane.block.data());
                stateToDigest(lane.c, lane.block.data());
                for (size_t i = 0; i < kDigest; ++i) lane.t[i] ^= lane.block[i];
            }
        }
        for (auto& lane : lanes) {
            const size_t n = std::min(outBytes, kDigest);
            std::memcpy(out, lane.t.data(), n);
            out += n;
            outBytes -= n;
        }
    }
    for (auto& lane : lanes) {
        OPENSSL_cleanse(&lane, sizeof lane);
    }
    OPENSSL_cleanse(&pads, sizeof pads);
}

}  // namespace store
