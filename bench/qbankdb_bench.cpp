// The question bank's figures: the mock-exam draw on an encrypted and on a plain bank of
// 2,000 questions per table (the 300 ms wait taken out through the clock), and one encrypted
// open once the key has been derived. After the Google Benchmark runs, the two draws are timed
// again in interleaved rounds and the ratio of their medians is printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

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
        // One salt for both files, as the bank builder writes them.
        const std::string salt = password.empty() ? std::string() : store::newSalt();
        bank::writeTableFile(folder.path() + "/Vepan.Mdb", password, "Vepan", judge, salt);
        bank::writeTableFile(folder.path() + "/vexun.Mdb", password, "vexun", choice, salt);
        dateBack(folder.path() + "/Vepan.Mdb");
        dateBack(folder.path() + "/vexun.Mdb");
    }
    BankFolder folder;
};

void drawOnce(const std::shared_ptr<ProgressHost>& host) {
    auto list = std::make_shared<forms::ListViewData>();
    qbankdb::MDbDll db;
    int16_t s = 100, judge = ole::kFalse, choice = ole::kTrue;
    db.GetConnRs(host, list, "Vepan", "pmnb", "ID_P", "A", s, judge);
    db.GetConnRs(host, list, "vexun", "xmnB", "ID_X", "A", s, choice);
    if (list->itemCount() != 100) throw std::runtime_error("the draw did not give 100 rows");
}

void mockExamDraw(benchmark::State& state, const std::string& password) {
    Bank bank(password);
    ClockScope clock;
    auto host = std::make_shared<ProgressHost>();
    for (auto _ : state) drawOnce(host);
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The encrypted draw against the plain one, round by round, so that whatever else the machine
// does falls on both alike.
void printDrawRatio(int rounds, int drawsPerRound) {
    auto encrypted = std::make_unique<Bank>("bench-bank-key");
    auto plain = std::make_unique<Bank>("");
    ClockScope clock;
    auto host = std::make_shared<ProgressHost>();
    std::vector<double> enc, pla;
    auto timed = [&](Bank& bank) {
        EnvScope settings("QBANKDB_SETTINGS", bank.folder.path() + "/qbankdb.ini");
        drawOnce(host);  // warm
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < drawsPerRound; ++i) drawOnce(host);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        return took.count() / drawsPerRound;
    };
    for (int r = 0; r < rounds; ++r) {
        enc.push_back(timed(*encrypted));
        pla.push_back(timed(*plain));
    }
    const double e = median(enc), p = median(pla);
    std::printf("mock-exam draw, median of %d interleaved rounds of %d: encrypted %.3f ms, plain %.3f ms, ratio %.3f\n",
                rounds, drawsPerRound, e, p, e / p);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printDrawRatio(21, 20);
    return 0;
}
