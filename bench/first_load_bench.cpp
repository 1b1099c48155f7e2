// One sample of the first mock-exam load in a process against a later one, the program's way:
// first what the menu does once it is painted (it loads the component's library and takes its
// class object, timed on its own), then the load as the loading window makes it: the component
// created by name through the component registry after the window's wait of 50 ms, then the
// two draws of a mock exam into a question list of the exam screen's kind, with a progress host
// that answers as the loading window does. The waits (the window's 50 ms, the component's 300 ms
// before the choice table) are real; they are taken off, so what is printed is the time beyond
// them. This program loads no library the exam program has not loaded before its first draw:
// the component brings its own. Run by first_load_bench.py, a fresh process per sample, with
// DRILLHALL_REGISTRY naming the registry the component was registered in:
//   first_load_bench load     prints "prepare <ms> first <ms> later <ms>"
//   first_load_kdf make <folder>   (first_load_kdf.cpp) writes a bank and its settings
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "automation/dispatch.h"
#include "automation/component.h"
#include "forms/list_view_data.h"
#include "qbankdb/mdbdll.h"

namespace {

using Ms = std::chrono::duration<double, std::milli>;
constexpr int kDrawnBeforeLoadingMs = 50;
constexpr double kWaitsMs = kDrawnBeforeLoadingMs + 300;

// A width as the loading window's track and bar have one.
class WidthObject : public ole::DispatchObject {
public:
    explicit WidthObject(double w) : width(w) {
        addProperty(
            "Width", 1, [this](std::vector<ole::Variant>&) { return ole::Variant(width); },
            [this](std::vector<ole::Variant>& a) { width = a.back().toDouble(); });
    }
    double width;
};

// The loading window as the component sees it: its track (Picture1) and its bar (Shape1).
class LoadingWindow : public ole::DispatchObject {
public:
    LoadingWindow() : track(std::make_shared<WidthObject>(6495)), bar(std::make_shared<WidthObject>(1)) {
        addProperty("Picture1", 1,
                    [this](std::vector<ole::Variant>&) { return ole::Variant(std::shared_ptr<ole::Dispatch>(track)); });
        addProperty("Shape1", 2,
                    [this](std::vector<ole::Variant>&) { return ole::Variant(std::shared_ptr<ole::Dispatch>(bar)); });
    }
    std::shared_ptr<WidthObject> track, bar;
};

// As the loading window does for a mock exam: wait, create the component, draw 40 judgement and
// 60 choice questions into the list, release. → milliseconds beyond the waits
double mockExamLoad() {
    auto host = std::make_shared<LoadingWindow>();
    auto list = std::make_shared<forms::ListViewData>();
    auto start = std::chrono::steady_clock::now();
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrawnBeforeLoadingMs));
        auto component = ole::createObject(qbankdb::kProgId);
        auto bank = ole::queryInterface<qbankdb::_MDbDll>(component, qbankdb::kInterfaceId);
        if (!bank) {
            std::fprintf(stderr, "first_load_bench: the registry gave no question-bank component\n");
            std::exit(1);
        }
        int16_t s = 100, judge = 0, choice = -1;
        bank->GetConnRs(host, list, "Vepan", "pmnb", "ID_P", "A", s, judge);
        bank->GetConnRs(host, list, "vexun", "xmnB", "ID_X", "A", s, choice);
    }
    Ms took = std::chrono::steady_clock::now() - start;
    if (list->itemCount() != 100) {
        std::fprintf(stderr, "first_load_bench: the draw gave %zu rows\n", list->itemCount());
        std::exit(1);
    }
    return took.count() - kWaitsMs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "load") {
        auto start = std::chrono::steady_clock::now();
        ole::prepareClass(qbankdb::kProgId);
        const Ms prepare = std::chrono::steady_clock::now() - start;
        const double first = mockExamLoad();
        const double later = mockExamLoad();
        std::printf("prepare %.3f first %.3f later %.3f\n", prepare.count(), first, later);
        return 0;
    }
    std::fprintf(stderr, "usage: first_load_bench load\n");
    return 2;
}
