#include <gtest/gtest.h>

#include "automation/component.h"
#include "automation/registry.h"
#include "runtime/error.h"
#include "test_helpers.h"

namespace {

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

}  // namespace
