// The shipped signpix.ocx: registration through regcomp, creation by registered name, and the
// created control placed in a window and driven early and late bound.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "automation/component.h"
#include "automation/registry.h"
#include "runtime/error.h"
#include "signpix/pncox.h"
#include "signpix_test_support.h"
#include "test_helpers.h"
#include "window_test_support.h"

namespace {

using namespace signpix_testing;
using ole::Variant;
using testing_helpers::regcomp;

const std::string kLibrary = std::string(DRILLHALL_BIN_DIR) + "/" + signpix::kLibraryFileName;

class SignpixLibrary : public ::testing::Test {
protected:
    testing_helpers::WindowTestScope scope;
    testing_helpers::TempFolder regDir;
    testing_helpers::EnvScope reg{"DRILLHALL_REGISTRY", regDir.file("registry.ini")};
};

TEST_F(SignpixLibrary, RegcompRecordsTheClassIdentityAndRemovesItAgain) {
    ASSERT_EQ(regcomp(kLibrary), 0);
    auto cls = ole::findClass("signpix.PNCox");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->identity.classId, "{88A39E82-6A95-49A8-8626-D6C0224BA1EA}");
    EXPECT_EQ(cls->identity.progId, "signpix.PNCox");
    EXPECT_EQ(cls->identity.interfaceId, "{1C16BAC8-5E22-4844-A8E4-0332DCC3ECC6}");
    EXPECT_EQ(cls->identity.eventInterfaceId, "{2E8BE510-7946-412F-88BA-B8BB0BF55AFF}");
    EXPECT_EQ(cls->identity.typeLibId, "{8D5004DF-4902-4F31-9A51-EF0A695EFEE7}");
    EXPECT_EQ(cls->identity.typeLibVersion, "1.0");
    EXPECT_EQ(cls->libraryPath.substr(cls->libraryPath.rfind('/') + 1), "signpix.ocx");

    ASSERT_EQ(regcomp("/u " + kLibrary), 0);
    EXPECT_FALSE(ole::findClass("signpix.PNCox"));
}

TEST_F(SignpixLibrary, CreatedByNameAndPlacedInAWindowItShowsPictures) {
    ASSERT_EQ(regcomp(kLibrary), 0);
    auto host = hostWindow();
    auto object = ole::createObject("signpix.PNCox");
    auto control = ole::queryInterface<forms::Control>(object, forms::kControlInterfaceId);
    host->place(control, host.get(), "PNCox1");
    control->move(600, 600, 6000, 4500);
    EXPECT_EQ(nonBackgroundPixels(screenOf(*control), control->widget()->rect()), 0);

    auto early = ole::queryInterface<signpix::_PNCox>(object, signpix::kInterfaceId);
    EXPECT_EQ(early->get_PosY(), 0);
    early->put_PosY(3);
    EXPECT_LT(distanceFromStretched(screenOf(*control), drawnPicture(3)), 1.0);

    std::vector<Variant> args{Variant(int16_t{190})};
    object->invoke(signpix::kDispPosY, ole::InvokeKind::PropertyPut, args);
    EXPECT_LT(distanceFromStretched(screenOf(*control), drawnPicture(190)), 1.0);
    EXPECT_EQ(object->get("PosY").toInt16(), 190);

    // The library's error reaches the host as the platform's error.
    args = {Variant(int16_t{-5})};
    try {
        object->invoke(signpix::kDispPosY, ole::InvokeKind::PropertyPut, args);
        ADD_FAILURE() << "-5 was accepted";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kIndexOutOfBounds);
    }
    EXPECT_LT(distanceFromStretched(screenOf(*control), drawnPicture(190)), 1.0);

    // A second object is a control of its own.
    auto other = ole::createObject("{88a39e82-6a95-49a8-8626-d6c0224ba1ea}");
    EXPECT_NE(other.get(), object.get());
    EXPECT_EQ(other->get("PosY").toInt16(), 0);
}

TEST_F(SignpixLibrary, UnknownInterfacesAndMembersAreRefused) {
    ASSERT_EQ(regcomp(kLibrary), 0);
    auto object = ole::createObject("signpix.PNCox");
    EXPECT_THROW(ole::queryInterface<signpix::_PNCox>(object, "{00000000-0000-0000-0000-000000000000}"), rt::Error);
    try {
        object->get("Picture");
        ADD_FAILURE() << "a member the class does not have";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kNotSupported);
    }
}

TEST_F(SignpixLibrary, TheLibraryCanUnloadOnlyWhenNoControlIsAlive) {
    void* lib = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto canUnload = reinterpret_cast<ole::CanUnloadNowFn>(::dlsym(lib, "DllCanUnloadNow"));
    auto getClass = reinterpret_cast<ole::GetClassObjectFn>(::dlsym(lib, "DllGetClassObject"));
    ASSERT_TRUE(canUnload && getClass);
    ole::ClassFactory* factory = nullptr;
    EXPECT_EQ(getClass("{231981BF-6E24-4ED3-885D-4838DBB86EC1}", "", &factory), ole::kClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(getClass(signpix::kClassId, signpix::kInterfaceId, &factory), ole::kOk);
    EXPECT_EQ(canUnload(), ole::kOk);
    {
        auto control = factory->createInstance();
        EXPECT_EQ(canUnload(), ole::kFalse_);
    }
    EXPECT_EQ(canUnload(), ole::kOk);
}

}  // namespace
