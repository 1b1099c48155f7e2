// The question bank's figures: the mock-exam draw on an encrypted and on a plain bank of
// 2,000 questions per table (the 300 ms wait taken out through the clock), and one encrypted
// open once the key has been derived.
#include <benchmark/benchmark.h>

#include "bank_writer.h"
#include "forms/list_view_data.h"
#include "mdbdll.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using namespace testing_helpers;

constexpr int kQuestions = 2000;

struct Bank {
    explicit Bank(const std::string& password) : folder(password) {
        std::vector<std::vector<ole::Variant>> judge, choice;
        for (int i = 1; i <= kQuestions; ++i) {
            judge.push_back(BankFolder::judgeRow(std::to_string(i), "机动车驾驶人在道路上行驶时应当遵守交通规则。"));
            choice.push_back(BankFolder::choiceRow(std::to_string(i), "驾驶机动车遇到这种情况应当怎样做？"));
        }
        bank::writeTableFile(folder.path() + "/Vepan.Mdb", password, "Vepan", judge);
        bank::writeTableFile(folder.path() + "/vexun.Mdb", password, "vexun", choice);
    }
    BankFolder folder;
};

void mockExamDraw(benchmark::State& state, const std::string& password) {
    Bank bank(password);
    ClockScope clock;
    auto host = std::make_shared<ProgressHost>();
    for (auto _ : state) {
        auto list = std::make_shared<forms::ListViewData>();
        qbankdb::MDbDll db;
        int16_t s = 100, judge = ole::kFalse, choice = ole::kTrue;
        db.GetConnRs(host, list, "Vepan", "pmnb", "ID_P", "A", s, judge);
        db.GetConnRs(host, list, "vexun", "xmnB", "ID_X", "A", s, choice);
        if (list->itemCount() != 100) state.SkipWithError("the draw did not give 100 rows");
    }
}

void BM_MockExamDrawEncrypted(benchmark::State& state) {
    mockExamDraw(state, "bench-bank-key");
}
void BM_MockExamDrawPlain(benchmark::State& state) {
    mockExamDraw(state, "");
}

void BM_EncryptedOpenAfterTheFirst(benchmark::State& state) {
    Bank bank("bench-bank-key");
    const std::string cs = store::connectionString(bank.folder.path() + "/Vepan.Mdb", "bench-bank-key");
    {
        store::Connection first;
        first.open(cs);  // derives and caches the key
    }
    for (auto _ : state) {
        store::Connection conn;
        conn.open(cs);
        conn.close();
    }
}

BENCHMARK(BM_MockExamDrawEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MockExamDrawPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptedOpenAfterTheFirst)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
