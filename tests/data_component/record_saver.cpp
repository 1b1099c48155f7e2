// Another program saving learners' exam records at the same time as others:
// `record_saver <table> <name>...` saves once for each name in turn, adding 1, 2 and 3 to the
// counters and "x" to the text, and exits with the number of saves that failed (each told on
// stderr). The component's settings come from $QBANKDB_SETTINGS, as the test that starts it has them.
#include <cstdio>
#include <string>

#include "mdbdll.h"
#include "runtime/error.h"

int main(int argc, char** argv) {
    if (argc < 3) return 255;
    qbankdb::MDbDll db;
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        try {
            db.Einput(argv[1], argv[i], "x", "VQname", 1, 2, 3);
        } catch (const rt::Error& e) {
            ++failed;
            std::fprintf(stderr, "%d %s\n", e.number(), e.text().c_str());
        }
    }
    return failed > 254 ? 254 : failed;
}
