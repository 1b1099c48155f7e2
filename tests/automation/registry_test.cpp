#include <gtest/gtest.h>

#include "automation/class_module.h"
#include "automation/component.h"
#include "automation/registry.h"
#include "runtime/error.h"
#include "system/process.h"
#include "test_helpers.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

using testing_helpers::binFile;
using testing_helpers::EnvScope;
using testing_helpers::TempFolder;

ole::ClassIdentity sample(const std::string& clsid, const std::string& progId) {
    return {clsid, progId, "{IID}", "{LIB}", "1.0", ""};
}

TEST(Registry, RecordsFindsAndRemovesClassesInItsOwnFile) {
    TempFolder dir;
    EnvScope reg("DRILLHALL_REGISTRY", dir.file("sub/registry.ini"));
    ole::registerClass(sample("{AAA}", "lib.One"), "/x/one.dll");
    ole::registerClass(sample("{BBB}", "lib.Two"), "/x/two.dll");
    ole::registerClass(sample("{AAA}", "lib.One"), "/y/one.dll");  // registering again replaces

    auto byName = ole::findClass("LIB.ONE");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->libraryPath, "/y/one.dll");
    auto byId = ole::findClass("{bbb}");
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->identity.progId, "lib.Two");
    EXPECT_EQ(ole::registeredClasses().size(), 2u);

    ole::unregisterClass("{AAA}");
    EXPECT_FALSE(ole::findClass("lib.One"));
    EXPECT_TRUE(ole::findClass("lib.Two"));
    ole::unregisterClass("{nothing}");
}

TEST(Registry, CreatingAnUnregisteredOrBrokenClassFailsWithCannotCreate) {
    TempFolder dir;
    EnvScope reg("DRILLHALL_REGISTRY", dir.file("registry.ini"));
    ole::registerClass(sample("{CCC}", "lib.Missing"), dir.file("missing.dll"));
    for (const char* name : {"nothing.Here", "lib.Missing"}) {
        try {
            ole::createObject(name);
            ADD_FAILURE() << name;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), 429) << name;
        }
    }
}

// The probe library's own counts, read from the copy the registry loaded (nullopt: not loaded).
std::optional<std::pair<int, int>> probeCounts() {
    void* lib = ::dlopen(binFile("probe_component.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return std::nullopt;
    auto counts = reinterpret_cast<void (*)(int*, int*)>(::dlsym(lib, "probeCounts"));
    std::pair<int, int> c{-1, -1};
    if (counts) counts(&c.first, &c.second);
    ::dlclose(lib);  // only the reference taken here; the registry's own keeps it loaded
    return c;
}

TEST(Registry, PreparingAClassLoadsItsLibraryAndSetsItUpOnceWithoutCreatingAnObject) {
    TempFolder dir;
    EnvScope reg("DRILLHALL_REGISTRY", dir.file("registry.ini"));
    ASSERT_EQ(testing_helpers::regcomp(binFile("probe_component.dll")), 0);
    ASSERT_FALSE(probeCounts());

    EXPECT_TRUE(ole::prepareClass("probe.Component"));
    EXPECT_EQ(probeCounts(), std::make_pair(1, 0));
    EXPECT_TRUE(ole::prepareClass("PROBE.COMPONENT"));
    EXPECT_EQ(probeCounts(), std::make_pair(1, 0));

    auto object = ole::createObject("probe.Component");
    EXPECT_TRUE(object);
    EXPECT_EQ(probeCounts(), std::make_pair(1, 1));
}

TEST(Registry, PreparingWhatCannotBeCreatedSaysNoAndLeavesTheErrorToCreating) {
    TempFolder dir;
    EnvScope reg("DRILLHALL_REGISTRY", dir.file("registry.ini"));
    dir.write("not-a-library.dll", "text");
    ole::registerClass(sample("{CCC}", "lib.Missing"), dir.file("missing.dll"));
    ole::registerClass(sample("{DDD}", "lib.NotALibrary"), dir.file("not-a-library.dll"));
    // The probe library serves another class id than the one registered here.
    ole::registerClass(sample("{EEE}", "lib.OtherClass"), binFile("probe_component.dll"));
    for (const char* name : {"nothing.Here", "lib.Missing", "lib.NotALibrary", "lib.OtherClass"}) {
        EXPECT_FALSE(ole::prepareClass(name)) << name;
        try {
            ole::createObject(name);
            ADD_FAILURE() << name;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), 429) << name;
        }
    }
}

TEST(Registry, AClassObjectIsHandedOutEvenWhenItsSetUpFails) {
    int tries = 0;
    ole::ClassModule module(
        sample("{FFF}", "lib.Failing"), [] { return new ole::DispatchObject; },
        [&tries] {
            ++tries;
            throw std::runtime_error("set-up failed");
        });
    for (int round = 1; round <= 2; ++round) {
        ole::ClassFactory* factory = nullptr;
        EXPECT_EQ(module.getClassObject("{fff}", &factory), ole::kOk);
        EXPECT_EQ(factory, &module);
        EXPECT_TRUE(factory->createInstance());
        EXPECT_EQ(tries, round);  // not counted as done, so tried again
    }
}

std::set<std::string> registeredIds() {
    std::set<std::string> ids;
    for (const auto& c : ole::registeredClasses()) ids.insert(c.identity.classId);
    return ids;
}

// regcomp processes started together, as the installer starts them, each for its own class.
void regcompAtOnce(const std::vector<std::pair<std::string, std::string>>& switchAndClassId) {
    std::vector<sys::ProcessId> started;
    for (const auto& [flag, classId] : switchAndClassId) {
        EnvScope id("PROBE_CLASS_ID", classId);
        std::vector<std::string> argv{binFile("regcomp"), "/s"};
        if (!flag.empty()) argv.push_back(flag);
        argv.push_back(binFile("probe_component.dll"));
        started.push_back(sys::startProcess(argv));
    }
    for (auto pid : started) ASSERT_EQ(sys::waitForProcess(pid, {}), 0);
}

TEST(Registry, RegistrationsRunAtOnceLoseNoRecord) {
    TempFolder dir;
    EnvScope reg("DRILLHALL_REGISTRY", dir.file("registry.ini"));
    const std::vector<std::string> ids{
        "{A0000000-0000-4000-8000-000000000000}", "{B0000000-0000-4000-8000-000000000000}",
        "{C0000000-0000-4000-8000-000000000000}", "{D0000000-0000-4000-8000-000000000000}"};
    const std::vector<std::string> more{"{E0000000-0000-4000-8000-000000000000}",
                                        "{F0000000-0000-4000-8000-000000000000}"};
    for (int round = 0; round < 30; ++round) {
        std::filesystem::remove(dir.file("registry.ini"));
        regcompAtOnce({{"", ids[0]}, {"", ids[1]}, {"", ids[2]}, {"", ids[3]}});
        ASSERT_EQ(registeredIds(), std::set<std::string>(ids.begin(), ids.end())) << "round " << round;

        // Removals and additions at once: each keeps to its own record.
        regcompAtOnce({{"/u", ids[0]}, {"", more[0]}, {"/u", ids[2]}, {"", more[1]}});
        ASSERT_EQ(registeredIds(), (std::set<std::string>{ids[1], ids[3], more[0], more[1]})) << "round " << round;
    }
}

}  // namespace
