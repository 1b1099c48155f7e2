// bankbuild: checks the bank source and writes Vepan.Mdb and vexun.Mdb, keyed with the
// DatabasePassword of the component's settings file.
//   bankbuild <source folder> <VQini.ini> <qbankdb.ini> <output folder> [--plain]
#include <cstdio>
#include <cstring>
#include <exception>

#include "bank_source.h"
#include "bank_writer.h"
#include "system/profile.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: bankbuild <source folder> <VQini.ini> <qbankdb.ini> <output folder> [--plain]\n");
        return 2;
    }
    const bool plain = argc > 5 && !std::strcmp(argv[5], "--plain");
    std::vector<std::string> errors;
    bank::Source source = bank::readSource(argv[1], errors);
    bank::Rules rules;
    rules.chapterCodes = bank::chapterCodesFromIni(argv[2]);
    for (const auto& e : bank::check(source, rules)) errors.push_back(e);
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "bankbuild: the source has %zu faults; no bank was written\n", errors.size());
        return 1;
    }
    std::string password = plain ? "" : sys::readProfileString("qbankdb", "DatabasePassword", argv[3]);
    if (!plain && password.empty()) {
        std::fprintf(stderr, "bankbuild: %s has no DatabasePassword in section [qbankdb]\n", argv[3]);
        return 1;
    }
    try {
        bank::writeBank(source, argv[4], password);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bankbuild: %s\n", e.what());
        return 1;
    }
    std::printf("bankbuild: %zu true/false and %zu choice questions written to %s\n", source.judge.size(),
                source.choice.size(), argv[4]);
    return 0;
}
