// The program's windows, each made on first use and afresh after it was unloaded.
#pragma once

#include <memory>

namespace app {

class Form9;
class Form2;
class Form5;
class Form6;
class Form7;
class Form3;
class Form1;
class Form4;

std::shared_ptr<Form9> form9();
std::shared_ptr<Form2> form2();
std::shared_ptr<Form5> form5();
std::shared_ptr<Form6> form6();
std::shared_ptr<Form7> form7();
std::shared_ptr<Form3> form3();
std::shared_ptr<Form1> form1();
std::shared_ptr<Form4> form4();
/// The exam screen if one is loaded, else null (nothing is made).
std::shared_ptr<Form1> loadedForm1();

/// Drops every window (tests start each case from a program that has just started).
void resetWindows();

}  // namespace app
