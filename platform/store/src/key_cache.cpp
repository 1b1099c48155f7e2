// The cache names each pair by a SHA-256 of salt and password, derives on a miss with this
// store's PBKDF2 (key_derivation.cpp), and wipes every key it holds when the process ends.
#include "key_cache.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "key_derivation.h"

namespace store {

namespace {

std::string toHex(const unsigned char* data, size_t n) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

}  // namespace

KeyId keyId(const std::string& password, const Salt& salt) {
    KeyId id{};
    unsigned int idLen = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    EVP_DigestUpdate(ctx, salt.data(), salt.size());
    EVP_DigestUpdate(ctx, password.data(), password.size());
    EVP_DigestFinal_ex(ctx, id.data(), &idLen);
    EVP_MD_CTX_free(ctx);
    return id;
}

std::string KeyCache::rawKey(const std::string& password, const Salt& salt) {
    const KeyId id = keyId(password, salt);
    std::string cacheKey(reinterpret_cast<const char*>(id.data()), id.size());

    std::lock_guard lock(mutex_);
    if (auto it = keys_.find(cacheKey); it != keys_.end()) return it->second;
    std::array<unsigned char, kKeyBytes> key{};
    pbkdf2HmacSha1(password, salt.data(), salt.size(), kKdfIterations, key.data(), key.size());
    // The raw key with its salt: the cipher takes it as it is and derives nothing itself.
    std::string raw = "x'" + toHex(key.data(), key.size()) + toHex(salt.data(), salt.size()) + "'";
    OPENSSL_cleanse(key.data(), key.size());
    keys_.emplace(cacheKey, raw);
    return raw;
}

bool KeyCache::holds(const std::string& password, const Salt& salt) {
    const KeyId id = keyId(password, salt);
    std::lock_guard lock(mutex_);
    return keys_.count(std::string(reinterpret_cast<const char*>(id.data()), id.size())) != 0;
}

KeyCache::~KeyCache() {
    for (auto& [id, raw] : keys_) OPENSSL_cleanse(raw.data(), raw.size());
}

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

}  // namespace store
