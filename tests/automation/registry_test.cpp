#include <gtest/gtest.h>

#include "automation/component.h"
#include "automation/registry.h"
#include "runtime/error.h"
#include "system/process.h"
#include "test_helpers.h"

#include <filesystem>
#include <set>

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
