// recorddb: creates an empty learners' exam-record database, keyed with the DatabasePassword of
// the component's settings file, for the component to save records into.
//   recorddb <qbankdb.ini> <output folder> <table> [<name column>]
#include <cstdio>
#include <exception>

#include "record_database.h"
#include "system/profile.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: recorddb <qbankdb.ini> <output folder> <table> [<name column>]\n");
        return 2;
    }
    std::string password = sys::readProfileString("qbankdb", "DatabasePassword", argv[1]);
    if (password.empty()) {
        std::fprintf(stderr, "recorddb: %s has no DatabasePassword in section [qbankdb]\n", argv[1]);
        return 1;
    }
    std::string table = argv[3];
    std::string path = std::string(argv[2]) + "/" + table + ".Mdb";
    try {
        records::createRecordDatabase(path, password, table, argc > 4 ? argv[4] : records::kDefaultNameColumn);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recorddb: %s\n", e.what());
        return 1;
    }
    std::printf("recorddb: %s written\n", path.c_str());
    return 0;
}
