#include "windows.h"

#include <stdexcept>

#include "form1_exam_screen.h"
#include "form2_menu.h"
#include "form3_loading.h"
#include "form4_score.h"
#include "form5_exam_notice.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "form9_startup.h"

namespace app {

struct Windows::Instances {
    forms::FormInstance<Form9> f9;
    forms::FormInstance<Form2> f2;
    forms::FormInstance<Form5> f5;
    forms::FormInstance<Form6> f6;
    forms::FormInstance<Form7> f7;
    forms::FormInstance<Form3> f3;
    forms::FormInstance<Form1> f1;
    forms::FormInstance<Form4> f4;

    void reset() {
        // The chain's later windows first: a window may still refer to the one that opened it.
        f4.reset();
        f1.reset();
        f3.reset();
        f5.reset();
        f6.reset();
        f7.reset();
        f2.reset();
        f9.reset();
    }
};

namespace {
Windows::Instances* currentInstances = nullptr;

Windows::Instances& windows() {
    if (!currentInstances) throw std::logic_error("no Windows object: main (or the test) must own one");
    return *currentInstances;
}
}  // namespace

Windows::Windows() : instances_(std::make_unique<Instances>()) {
    if (currentInstances) throw std::logic_error("one Windows object at a time");
    currentInstances = instances_.get();
}

Windows::~Windows() {
    instances_->reset();
    currentInstances = nullptr;
}

void Windows::reset() {
    instances_->reset();
}

std::shared_ptr<Form9> form9() {
    return windows().f9.get();
}
std::shared_ptr<Form2> form2() {
    return windows().f2.get();
}
std::shared_ptr<Form5> form5() {
    return windows().f5.get();
}
std::shared_ptr<Form6> form6() {
    return windows().f6.get();
}
std::shared_ptr<Form7> form7() {
    return windows().f7.get();
}
std::shared_ptr<Form4> form4() {
    return windows().f4.get();
}
std::shared_ptr<Form3> form3() {
    return windows().f3.get();
}
std::shared_ptr<Form1> form1() {
    return windows().f1.get();
}
std::shared_ptr<Form1> loadedForm1() {
    return windows().f1.loaded();
}
std::shared_ptr<Form6> loadedForm6() {
    return windows().f6.loaded();
}
std::shared_ptr<Form7> loadedForm7() {
    return windows().f7.loaded();
}

void resetWindows() {
    if (currentInstances) currentInstances->reset();
}

}  // namespace app
