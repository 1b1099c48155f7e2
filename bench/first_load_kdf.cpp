// The first load's helpers, run by first_load_bench.py:
//   first_load_kdf make <folder>   writes a bank of 2,000 questions per table and its settings
//   first_load_kdf kdf             prints the key derivation's first and later times in a fresh
//                                  process, OpenSSL's and then the store's
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bank_writer.h"
#include "key_derivation.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using namespace testing_helpers;
using Ms = std::chrono::duration<double, std::milli>;

const char* const kPassword = "bench-bank-key";

int make(const std::string& folder) {
    std::vector<std::vector<ole::Variant>> judge, choice;
    for (int i = 1; i <= 2000; ++i) {
        judge.push_back(BankFolder::judgeRow(std::to_string(i), "机动车驾驶人在道路上行驶时应当遵守交通规则。"));
        choice.push_back(BankFolder::choiceRow(std::to_string(i), "驾驶机动车遇到这种情况应当怎样做？"));
    }
    // One salt for both files, as the bank builder writes them.
    const std::string salt = store::newSalt();
    bank::writeTableFile(folder + "/Vepan.Mdb", kPassword, "Vepan", judge, salt);
    bank::writeTableFile(folder + "/vexun.Mdb", kPassword, "vexun", choice, salt);
    dateBack(folder + "/Vepan.Mdb");
    dateBack(folder + "/vexun.Mdb");
    std::FILE* f = std::fopen((folder + "/qbankdb.ini").c_str(), "wb");
    if (!f) return 1;
    std::fprintf(f, "[qbankdb]\r\nDatabasePassword=%s\r\nBankFolder=%s\r\n", kPassword, folder.c_str());
    std::fclose(f);
    return 0;
}

// The bank key's derivation, by OpenSSL and by the store, twice each in one process.
int kdf() {
    const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char key[32];
    auto timed = [](const auto& derive) {
        auto start = std::chrono::steady_clock::now();
        derive();
        return Ms(std::chrono::steady_clock::now() - start).count();
    };
    auto openssl = [&] {
        PKCS5_PBKDF2_HMAC_SHA1(kPassword, static_cast<int>(std::strlen(kPassword)), salt, sizeof salt, 64000,
                               sizeof key, key);
    };
    auto own = [&] { store::pbkdf2HmacSha1(kPassword, salt, sizeof salt, 64000, key, sizeof key); };
    const double o1 = timed(openssl), o2 = timed(openssl), s1 = timed(own), s2 = timed(own);
    std::printf("first %.3f later %.3f first %.3f later %.3f\n", o1, o2, s1, s2);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc > 2) return make(argv[2]);
    if (mode == "kdf") return kdf();
    std::fprintf(stderr, "usage: first_load_kdf make <folder> | kdf\n");
    return 2;
}
