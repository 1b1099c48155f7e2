// The program's windows, each made on first use and afresh after it was unloaded. They live in
// one `Windows` object that `main` owns, so they are destroyed in a known order before the
// application object, never by static destruction at exit.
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

/// Holds every window of the program; the accessors below reach the one that exists.
class Windows {
public:
    Windows();
    /// Destroys the windows, the ones opened last first; no unload event runs.
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    /// Drops every window (tests start a case from a program that has just started).
    void reset();

    struct Instances;

private:
    std::unique_ptr<Instances> instances_;
};

std::shared_ptr<Form9> form9();
std::shared_ptr<Form2> form2();
std::shared_ptr<Form5> form5();
std::shared_ptr<Form6> form6();
std::shared_ptr<Form7> form7();
std::shared_ptr<Form3> form3();
std::shared_ptr<Form1> form1();
std::shared_ptr<Form4> form4();
/// The window if it is loaded, else null: nothing is made. What a run reads from another
/// window must come from the one the learner filled in, never from a fresh empty one.
std::shared_ptr<Form1> loadedForm1();
std::shared_ptr<Form6> loadedForm6();
std::shared_ptr<Form7> loadedForm7();

/// Drops every window of the current set.
void resetWindows();

}  // namespace app
