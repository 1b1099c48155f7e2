// The bank files as the builder writes them.
#include <gtest/gtest.h>

#include "bank_writer.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using testing_helpers::TempFolder;

bank::Source smallSource() {
    bank::Source source;
    bank::Question judge;
    judge.id = "1";
    judge.pools = "SPG";
    judge.category = "A";
    judge.answer = "对";
    judge.text = "判断";
    bank::Question choice = judge;
    choice.choice = true;
    choice.answer = "B";
    const char* options[] = {"甲", "乙", "丙", "丁"};
    for (int i = 0; i < 4; ++i) choice.options[i] = options[i];
    source.judge.push_back(judge);
    source.choice.push_back(choice);
    return source;
}

// The two files of one bank carry one salt, so the component derives one key for both; each
// build draws a new one.
TEST(BankWriter, BothFilesOfABankShareASaltThatEachBuildDrawsAfresh) {
    const std::string password = "builder-pass";
    TempFolder first, second;
    bank::writeBank(smallSource(), first.path(), password);
    bank::writeBank(smallSource(), second.path(), password);
    const std::string salt = first.read("Vepan.Mdb").substr(0, 16);
    EXPECT_EQ(first.read("vexun.Mdb").substr(0, 16), salt);
    EXPECT_EQ(second.read("Vepan.Mdb").substr(0, 16), second.read("vexun.Mdb").substr(0, 16));
    EXPECT_NE(second.read("Vepan.Mdb").substr(0, 16), salt);
    for (const char* file : {"Vepan.Mdb", "vexun.Mdb"}) {
        store::Connection conn;
        conn.open(store::connectionString(first.file(file), password));
        store::Recordset rs;
        rs.open({"SELECT count(*) FROM " + store::quoteIdentifier(std::string(file).substr(0, 5)), {}}, conn);
        EXPECT_EQ(rs.field(0).toInt32(), 1) << file;
    }
}

}  // namespace
