// The exam screen: its first build (working list and answer sheet, cells included) and one
// question display, for a mock exam of 100 questions and a whole-bank practice paper of 3,000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "form1_exam_screen.h"
#include "test_helpers.h"
#include "vq_function.h"

namespace {

using namespace testing_helpers;

void fill(app::Form1& screen, int n) {
    auto& lv = screen.loadedList().data();
    for (int h = 0; h <= 10; ++h) lv.addHeader(std::to_string(h));
    for (int i = 1; i <= n; ++i) {
        auto item = lv.addItem();
        item->setText("驾驶机动车在道路上行驶时应当怎样做？");
        for (int s = 1; s <= 4; ++s) item->setSubItem(s, "选项");
        item->setSubItem(5, "A");
        item->setSubItem(7, "A" + std::to_string(i));
    }
}

void buildScreen(benchmark::State& state, const char* mode) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        vq::resetSharedState();
        vq::ModeName = mode;
        auto screen = std::make_shared<app::Form1>();
        fill(*screen, n);
        state.ResumeTiming();
        screen->Form_Resize();
        state.PauseTiming();
        if (vq::QuestionCount != n) state.SkipWithError("the sheet was not built");
        screen.reset();
        state.ResumeTiming();
    }
}

void BM_BuildExamScreen(benchmark::State& state) {
    buildScreen(state, "模拟考试");
}
void BM_BuildPracticeScreen(benchmark::State& state) {
    buildScreen(state, "随机练习");
}

// One display of a question: every cell's back colour is written, only the two that change
// repaint.
void showQuestion(benchmark::State& state, const char* mode) {
    const int n = static_cast<int>(state.range(0));
    vq::resetSharedState();
    vq::ModeName = mode;
    auto screen = std::make_shared<app::Form1>();
    fill(*screen, n);
    screen->Form_Resize();
    int16_t number = 1;
    for (auto _ : state) {
        screen->ShowQuestion(number);
        number = static_cast<int16_t>(number % n + 1);
    }
}

void BM_ShowQuestionExam(benchmark::State& state) {
    showQuestion(state, "模拟考试");
}
void BM_ShowQuestionPractice(benchmark::State& state) {
    showQuestion(state, "随机练习");
}

BENCHMARK(BM_BuildExamScreen)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowQuestionExam)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowQuestionPractice)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPracticeScreen)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    TempFolder registry;
    EnvScope where("DRILLHALL_REGISTRY", registry.file("registry.ini"));
    if (regcomp(binFile("signpix.ocx")) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
