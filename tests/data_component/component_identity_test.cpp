// The shipped library: registration through regcomp, creation by identity, early and late binding.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "automation/component.h"
#include "automation/registry.h"
#include "forms/list_view_data.h"
#include "key_cache.h"
#include "qbankdb/mdbdll.h"
#include "runtime/error.h"
#include "settings.h"
#include "test_helpers.h"

namespace {

using ole::Variant;
using namespace testing_helpers;

class ComponentIdentity : public ::testing::Test {
protected:
    TempFolder regDir;
    EnvScope reg{"DRILLHALL_REGISTRY", regDir.file("registry.ini")};
    std::string library = binFile("qbankdb.dll");
};

TEST_F(ComponentIdentity, RegcompRecordsTheClassIdentityAndRemovesItAgain) {
    ASSERT_EQ(regcomp(library), 0);
    auto cls = ole::findClass("qbankdb.MDbDll");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->identity.classId, "{231981BF-6E24-4ED3-885D-4838DBB86EC1}");
    EXPECT_EQ(cls->identity.interfaceId, "{6C580FBE-5B61-4392-9719-66FE54879905}");
    EXPECT_EQ(cls->identity.typeLibId, "{7E707B8E-28A4-492F-8E22-F5D34FAE177A}");
    EXPECT_EQ(cls->identity.typeLibVersion, "127.0");
    EXPECT_NE(cls->libraryPath.find("qbankdb.dll"), std::string::npos);

    ASSERT_EQ(regcomp("/u " + library), 0);
    EXPECT_FALSE(ole::findClass("qbankdb.MDbDll"));
    EXPECT_NE(regcomp(regDir.file("not-a-library.dll")), 0);
}

TEST_F(ComponentIdentity, CreatedByIdentityItDrawsTheSameRowsEarlyAndLateBound) {
    ASSERT_EQ(regcomp(library), 0);
    BankFolder bank;
    bank.writeTable("Vepan", {BankFolder::judgeRow("5"), BankFolder::judgeRow("6"), BankFolder::judgeRow("7")});
    bank.writeTable("vexun", {});

    auto byName = ole::createObject("qbankdb.MDbDll");
    auto byId = ole::createObject("{231981bf-6e24-4ed3-885d-4838dbb86ec1}");
    ASSERT_TRUE(byName && byId);
    EXPECT_NE(byName.get(), byId.get());

    auto early = ole::queryInterface<qbankdb::_MDbDll>(byName, qbankdb::kInterfaceId);
    auto list1 = std::make_shared<forms::ListViewData>();
    int16_t s = 8, gbk = 0;  // target 3: the whole pool
    EXPECT_TRUE(early->GetConnRs(nullptr, list1, "Vepan", "pmnb", "ID_P", "A", s, gbk).isEmpty());

    auto list2 = std::make_shared<forms::ListViewData>();
    Variant result = byId->call("GetConnRs", {Variant(), Variant(std::shared_ptr<ole::Dispatch>(list2)), "Vepan",
                                              "pmnb", "ID_P", "A", Variant(int16_t{8}), Variant(false)});
    EXPECT_TRUE(result.isEmpty());

    auto rows = [](const forms::ListViewData& l) {
        std::vector<std::string> out;
        for (size_t i = 0; i < l.itemCount(); ++i)
            out.push_back(l.item(i)->subItem(7) + "|" + l.item(i)->text() + "|" + l.item(i)->subItem(5));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(rows(*list1), (std::vector<std::string>{"B5|判断题|√", "B6|判断题|√", "B7|判断题|√"}));
    EXPECT_EQ(rows(*list1), rows(*list2));

    // By dispatch id as well as by name.
    auto list3 = std::make_shared<forms::ListViewData>();
    std::vector<Variant> args{Variant(),
                              Variant(std::shared_ptr<ole::Dispatch>(list3)),
                              "Vepan",
                              "pmnb",
                              "ID_P",
                              "A",
                              Variant(int16_t{8}),
                              Variant(false)};
    byId->invoke(qbankdb::kDispGetConnRs, ole::InvokeKind::Method, args);
    EXPECT_EQ(rows(*list3), rows(*list1));
}

// A component created by name reads its bank once before it is handed out. The draws still
// see the bank as it is when they run: one missing at the creation is read once it is there,
// one replaced after the creation is drawn as replaced, one that cannot be read fails the draw.
TEST_F(ComponentIdentity, TheBankReadAtItsCreationIsTheBankAsItIsWhenTheDrawRuns) {
    ASSERT_EQ(regcomp(library), 0);
    BankFolder bank;
    const std::string vepan = bank.path() + "/Vepan.Mdb";
    auto draw = [](const std::shared_ptr<ole::Dispatch>& component) {
        auto list = std::make_shared<forms::ListViewData>();
        int16_t s = 8, gbk = 0;  // target 3: the whole pool of up to three
        ole::queryInterface<qbankdb::_MDbDll>(component, qbankdb::kInterfaceId)
            ->GetConnRs(nullptr, list, "Vepan", "pmnb", "ID_P", "A", s, gbk);
        std::vector<std::string> ids;
        for (size_t i = 0; i < list->itemCount(); ++i) ids.push_back(list->item(i)->subItem(7));
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    auto beforeTheBank = ole::createObject("qbankdb.MDbDll");
    bank.writeTable("Vepan", {BankFolder::judgeRow("1")});
    bank.writeTable("vexun", {});
    dateBack(vepan);  // old enough for the component to keep the file open between draws
    auto withTheFirstBank = ole::createObject("qbankdb.MDbDll");
    EXPECT_EQ(draw(beforeTheBank), std::vector<std::string>{"B1"});

    bank.writeTable("Vepan", {BankFolder::judgeRow("2"), BankFolder::judgeRow("3")});
    dateBack(vepan);
    EXPECT_EQ(draw(withTheFirstBank), (std::vector<std::string>{"B2", "B3"}));

    auto withADamagedBank = ole::createObject("qbankdb.MDbDll");
    std::ofstream(vepan, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    EXPECT_THROW(draw(withADamagedBank), rt::Error);
    auto createdOnTheDamagedBank = ole::createObject("qbankdb.MDbDll");
    ASSERT_TRUE(createdOnTheDamagedBank);
    EXPECT_THROW(draw(createdOnTheDamagedBank), rt::Error);
}

TEST_F(ComponentIdentity, UnknownMembersAndInterfacesAreRefused) {
    ASSERT_EQ(regcomp(library), 0);
    auto obj = ole::createObject("qbankdb.MDbDll");
    try {
        obj->call("DropTables");
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 438);
    }
    EXPECT_THROW(ole::queryInterface<qbankdb::_MDbDll>(obj, "{00000000-0000-0000-0000-000000000000}"), rt::Error);
}

TEST_F(ComponentIdentity, TheLibraryCanUnloadOnlyWhenNoObjectIsAlive) {
    void* lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    auto canUnload = reinterpret_cast<ole::CanUnloadNowFn>(::dlsym(lib, "DllCanUnloadNow"));
    auto getClass = reinterpret_cast<ole::GetClassObjectFn>(::dlsym(lib, "DllGetClassObject"));
    ASSERT_TRUE(canUnload && getClass);
    ole::ClassFactory* factory = nullptr;
    EXPECT_EQ(getClass("{NOT-THIS-CLASS}", "", &factory), ole::kClassNotAvailable);
    ASSERT_EQ(getClass(qbankdb::kClassId, qbankdb::kInterfaceId, &factory), ole::kOk);
    EXPECT_EQ(canUnload(), ole::kOk);
    {
        auto obj = factory->createInstance();
        EXPECT_EQ(canUnload(), ole::kFalse_);
    }
    EXPECT_EQ(canUnload(), ole::kOk);
}

// The library's one-time set-up derives the key of both question files as the settings find
// them, and nothing for other files; the bank itself is not opened.
TEST(ComponentPreparation, DerivesTheKeyOfBothQuestionFilesAsTheSettingsFindThem) {
    BankFolder bank;
    bank.writeTable("Vepan", {BankFolder::judgeRow("1")});
    bank.writeTable("vexun", {BankFolder::choiceRow("1")});
    bank.writeRecordTable("VQrecord");
    // Writing derived the writer's key; the settings now name another password, derived by
    // nothing yet.
    const std::string password = "prepared-ahead";
    bank.setPassword(password);
    auto saltOf = [&](const std::string& file) {
        std::ifstream in(bank.path() + "/" + file, std::ios::binary);
        store::Salt salt{};
        in.read(reinterpret_cast<char*>(salt.data()), static_cast<std::streamsize>(salt.size()));
        return salt;
    };
    for (const char* file : {"Vepan.Mdb", "vexun.Mdb", "VQrecord.Mdb"})
        ASSERT_FALSE(store::keyCache().holds(password, saltOf(file))) << file;

    qbankdb::prepareComponent();
    EXPECT_TRUE(store::keyCache().holds(password, saltOf("Vepan.Mdb")));
    EXPECT_TRUE(store::keyCache().holds(password, saltOf("vexun.Mdb")));
    EXPECT_FALSE(store::keyCache().holds(password, saltOf("VQrecord.Mdb")));
}

TEST(ComponentPreparation, MissingSettingsOrBankFilesAreLeftToTheCallsThatNeedThem) {
    TempFolder empty;
    EnvScope settings("QBANKDB_SETTINGS", empty.file("missing.ini"));
    ProgramFolderScope program(empty.path());
    EXPECT_NO_FATAL_FAILURE(qbankdb::prepareComponent());
    BankFolder bank;  // settings, but no bank files
    EXPECT_NO_FATAL_FAILURE(qbankdb::prepareComponent());
}

}  // namespace
