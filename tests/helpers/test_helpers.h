// Shared test fixtures: temporary program folders, small banks and exam-record tables with
// chosen rows, component settings and registries of the test's own, a clock that never sleeps
// and tells the time it is given, a progress host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "system/clock.h"

namespace testing_helpers {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

/// Sets an environment variable for the life of the object, restoring the old value after.
class EnvScope {
public:
    EnvScope(std::string name, const std::string& value);
    ~EnvScope();

private:
    std::string name_;
    std::string old_;
    bool had_;
};

/// Stands a folder in for the running program's folder for the life of the object, then
/// restores the one before.
class ProgramFolderScope {
public:
    explicit ProgramFolderScope(const std::string& folder);
    ~ProgramFolderScope();
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

private:
    std::string previous_;
};

/// The password the test banks are keyed with.
inline const std::string kTestPassword = "test-bank-key";

/// A bank folder with a component settings file pointing at it, installed through
/// $QBANKDB_SETTINGS while the object lives. The program folder, where the component looks
/// next, is an empty folder meanwhile, so the build's own bank is never found instead (a
/// component loaded from its library keeps its own program folder: write both tables there).
class BankFolder {
public:
    explicit BankFolder(const std::string& password = kTestPassword);
    const std::string& path() const { return folder_.path(); }
    /// Writes a table file with rows of positions 1 onwards (see tools/bank).
    void writeTable(const std::string& table, const std::vector<std::vector<ole::Variant>>& rows,
                    const std::string& fileName = "") const;
    /// A true/false row: id, text, picture, answer word, chapter, category, pmna, pmnb, pmnc.
    static std::vector<ole::Variant> judgeRow(const std::string& id, const std::string& text = "判断题",
                                              const std::string& pmnb = "A", const std::string& answer = "对");
    /// A choice row: id, text, A-D, picture, answer, chapter, category, xmna, xmnb, xmnc.
    static std::vector<ole::Variant> choiceRow(const std::string& id, const std::string& text = "选择题",
                                               const std::string& xmnb = "A");
    /// Sets the password the component reads from its settings (to try a wrong one).
    void setPassword(const std::string& password) const;
    /// Creates `<table>.Mdb`, an exam-record table (name column `nameColumn`), with rows of
    /// positions 1 to 7: id, text, name, time, three counters.
    void writeRecordTable(const std::string& table, const std::vector<std::vector<ole::Variant>>& rows = {},
                          const std::string& nameColumn = "VQname") const;

private:
    TempFolder folder_;
    std::unique_ptr<EnvScope> settings_;
    TempFolder emptyProgramFolder_;
    ProgramFolderScope program_{emptyProgramFolder_.path()};
};

/// A clock whose sleeps return at once and are recorded; time moves by what was slept.
class ManualClock : public sys::Clock {
public:
    uint32_t tickCount() override { return ticks_; }
    void sleep(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        ticks_ += milliseconds;
    }
    double secondsSinceMidnight() override { return seconds_ += 0.001; }
    sys::LocalTime localTime() override { return now; }
    /// Recorded whole; time moves on by the wait and events are processed once.
    void waitProcessing(uint32_t milliseconds, const std::function<void()>& processEvents) override {
        waits.push_back(milliseconds);
        ticks_ += milliseconds;
        if (processEvents) processEvents();
    }
    void advance(uint32_t milliseconds) { ticks_ += milliseconds; }
    std::vector<uint32_t> sleeps;
    std::vector<uint32_t> waits;
    /// What localTime() answers; a test sets it before each step whose time matters.
    sys::LocalTime now{2026, 12, 14, 9, 30, 0};

private:
    uint32_t ticks_ = 1000;
    double seconds_ = 43200.0;
};

/// Dates a file's modification time an hour back, as a bank in a program folder is: the store
/// keeps no handle between opens on a file written a moment ago.
void dateBack(const std::string& path);

/// Installs a ManualClock for the life of the object.
class ClockScope {
public:
    ClockScope() { sys::setClock(&clock); }
    ~ClockScope() { sys::setClock(nullptr); }
    ManualClock clock;
};

/// An object with a numeric `Width`, as a track or a bar of a window.
class WidthObject : public ole::DispatchObject {
public:
    explicit WidthObject(double width);
    double width;
    std::vector<double> writes;
};

/// A progress host answering `picture1` (the track) and `shape1` (the bar).
class ProgressHost : public ole::DispatchObject {
public:
    explicit ProgressHost(double trackWidth = 6495);
    std::shared_ptr<WidthObject> track;
    std::shared_ptr<WidthObject> bar;
};

/// Runs the build's regcomp silently with these arguments ("<library>" or "/u <library>");
/// returns its exit code (0: done).
int regcomp(const std::string& args);
/// The path of a file in the build's program folder.
std::string binFile(const std::string& name);

/// An object with no members at all.
class EmptyObject : public ole::DispatchObject {};

}  // namespace testing_helpers
