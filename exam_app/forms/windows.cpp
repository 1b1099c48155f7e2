#include "windows.h"

#include "form1_exam_screen.h"
#include "form2_menu.h"
#include "form3_loading.h"
#include "form4_score.h"
#include "form5_exam_notice.h"
#include "form9_startup.h"
#include "setup_placeholders.h"

namespace app {

namespace {
forms::FormInstance<Form9> f9;
forms::FormInstance<Form2> f2;
forms::FormInstance<Form5> f5;
forms::FormInstance<Form6> f6;
forms::FormInstance<Form7> f7;
forms::FormInstance<Form3> f3;
forms::FormInstance<Form1> f1;
forms::FormInstance<Form4> f4;
}  // namespace

std::shared_ptr<Form9> form9() {
    return f9.get();
}
std::shared_ptr<Form2> form2() {
    return f2.get();
}
std::shared_ptr<Form5> form5() {
    return f5.get();
}
std::shared_ptr<Form6> form6() {
    return f6.get();
}
std::shared_ptr<Form7> form7() {
    return f7.get();
}
std::shared_ptr<Form4> form4() {
    return f4.get();
}
std::shared_ptr<Form3> form3() {
    return f3.get();
}
std::shared_ptr<Form1> form1() {
    return f1.get();
}
std::shared_ptr<Form1> loadedForm1() {
    return f1.exists() ? f1.get() : nullptr;
}

void resetWindows() {
    f4.reset();
    f1.reset();
    f3.reset();
    f5.reset();
    f6.reset();
    f7.reset();
    f2.reset();
    f9.reset();
}

}  // namespace app
