// bank_sample: draws a mock exam of 40 questions (16 true/false, 24 choice) for one vehicle class
// from the built bank through the component and prints it with its answers, for a person to read.
//   bank_sample [class 0-3]
#include <cstdio>
#include <cstdlib>

#include "forms/list_view_data.h"
#include "mdbdll.h"

int main(int argc, char** argv) {
    struct Filter {
        const char* value;
        const char* choice;
        const char* judge;
    };
    const Filter classes[] = {
        {"A", "xmnB", "pmnb"}, {"A", "xmnc", "pmnc"}, {"A", "xmna", "pmna"}, {"B", "xmnA", "pmna"}};
    int k = argc > 1 ? std::atoi(argv[1]) : 0;
    if (k < 0 || k > 3) k = 0;
    auto list = std::make_shared<forms::ListViewData>();
    qbankdb::MDbDll db;
    int16_t count = 40, judge = 0, choice = -1;
    try {
        db.GetConnRs(nullptr, list, "Vepan", classes[k].judge, "ID_P", classes[k].value, count, judge);
        db.GetConnRs(nullptr, list, "vexun", classes[k].choice, "ID_X", classes[k].value, count, choice);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bank_sample: %s\n", e.what());
        return 1;
    }
    for (size_t i = 0; i < list->itemCount(); ++i) {
        const auto& q = list->item(i);
        std::string picture = q->subItem(6).empty() ? "" : "  [图 " + q->subItem(6) + "]";
        std::printf("%2zu. (%s) %s%s\n", i + 1, q->subItem(7).c_str(), q->text().c_str(), picture.c_str());
        if (!q->subItem(2).empty())
            for (int o = 1; o <= 4; ++o) std::printf("      %c. %s\n", 'A' + o - 1, q->subItem(o).c_str());
        std::printf("    答案: %s\n", q->subItem(5).c_str());
    }
    return 0;
}
