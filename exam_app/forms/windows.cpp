#include "windows.h"

#include "form2_menu.h"
#include "form9_startup.h"
#include "setup_placeholders.h"

namespace app {

namespace {
forms::FormInstance<Form9> f9;
forms::FormInstance<Form2> f2;
forms::FormInstance<Form5> f5;
forms::FormInstance<Form6> f6;
forms::FormInstance<Form7> f7;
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

void resetWindows() {
    f9.reset();
    f2.reset();
    f5.reset();
    f6.reset();
    f7.reset();
}

}  // namespace app
