// Bank files that are missing, damaged, foreign or of another schema, through the component:
// each fails the call with its own error number and a text the learner can read.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "bank_writer.h"
#include "forms/list_view_data.h"
#include "mdbdll.h"
#include "runtime/error.h"
#include "store/store.h"
#include "test_helpers.h"

namespace {

using ole::Variant;
using namespace testing_helpers;

// The first character of a text is a CJK ideograph: the learner reads Chinese first.
bool startsChinese(const std::string& text) {
    if (text.size() < 3) return false;
    auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if ((b(0) & 0xF0) != 0xE0) return false;
    unsigned cp = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    return cp >= 0x4E00 && cp <= 0x9FFF;
}

std::string randomBytes(size_t n) {
    std::mt19937 gen(20261214);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

// A keyed file holding whatever the statements make.
void writeCustom(const std::string& path, const std::string& password, const std::vector<std::string>& statements) {
    store::createDatabase(path, password);
    store::Connection conn;
    conn.open(store::connectionString(path, password));
    for (const auto& sql : statements) conn.execute({sql, {}});
}

struct DamageCase {
    const char* name;
    std::function<void(const BankFolder&)> make;  // leaves Vepan.Mdb as the case wants it
    int32_t number;
};

std::string vepanBytes(const BankFolder& bank) {
    std::ifstream in(bank.path() + "/Vepan.Mdb", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeRaw(const BankFolder& bank, const std::string& bytes) {
    std::ofstream(bank.path() + "/Vepan.Mdb", std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::vector<Variant>> judgeRows(int n) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({std::to_string(i), "一道很长的判断题题目" + std::string(200, 'x'), Variant::null(), "对",
                        "ZJ01", "A", "A", "A", "A"});
    return rows;
}

const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases{
        {"NoFile", [](const BankFolder&) {}, store::kErrFileNotFound},
        {"EmptyFile", [](const BankFolder& b) { writeRaw(b, ""); }, store::kErrUnrecognizedFormat},
        {"TruncatedInsideAPage",
         [](const BankFolder& b) {
             b.writeTable("Vepan", judgeRows(60));
             writeRaw(b, vepanBytes(b).substr(0, 5000));
         },
         store::kErrUnrecognizedFormat},
        {"TruncatedToWholePages",
         [](const BankFolder& b) {
             b.writeTable("Vepan", judgeRows(60));
             writeRaw(b, vepanBytes(b).substr(0, 3 * 1024));
         },
         store::kErrUnrecognizedFormat},
        {"RandomBytes", [](const BankFolder& b) { writeRaw(b, randomBytes(10000)); }, store::kErrUnrecognizedFormat},
        {"TextFile", [](const BankFolder& b) { writeRaw(b, "ID_P,题目,答案\r\n1,判断题,对\r\n"); },
         store::kErrUnrecognizedFormat},
        // A changed salt derives another key: to the cipher that is a wrong password.
        {"FlippedSaltByte",
         [](const BankFolder& b) {
             b.writeTable("Vepan", judgeRows(60));
             std::string bytes = vepanBytes(b);
             bytes[5] = static_cast<char>(bytes[5] ^ 0x01);
             writeRaw(b, bytes);
         },
         store::kErrBadPassword},
        {"FlippedDataPages",
         [](const BankFolder& b) {
             b.writeTable("Vepan", judgeRows(60));
             std::string bytes = vepanBytes(b);
             ASSERT_GT(bytes.size(), 6 * 1024u);
             for (size_t at = 1024 + 100; at < bytes.size(); at += 1024)
                 bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
             writeRaw(b, bytes);
         },
         store::kErrUnrecognizedFormat},
        {"WrongPassword",
         [](const BankFolder& b) {
             b.writeTable("Vepan", judgeRows(3));
             b.setPassword("not-the-key");
         },
         store::kErrBadPassword},
        {"PlainFileWithAPasswordSet",
         [](const BankFolder& b) { bank::writeTableFile(b.path() + "/Vepan.Mdb", "", "Vepan", judgeRows(3)); },
         store::kErrUnrecognizedFormat},
        {"NoTable",
         [](const BankFolder& b) {
             writeCustom(b.path() + "/Vepan.Mdb", kTestPassword, {"CREATE TABLE `Other` (a TEXT)"});
         },
         store::kErrNoSuchTable},
        {"MissingColumn",
         [](const BankFolder& b) {
             writeCustom(b.path() + "/Vepan.Mdb", kTestPassword,
                         {"CREATE TABLE `Vepan` (VQ_ID INTEGER PRIMARY KEY, ID_P TEXT, VQ_TM TEXT, VQ_TP TEXT, "
                          "VQ_DA TEXT, PBF TEXT, pmna TEXT, pmnb TEXT, pmnc TEXT)",
                          "INSERT INTO `Vepan` (ID_P, VQ_TM, VQ_DA, PBF) VALUES ('1', 'PZJ', '对', 'PZJ')"});
         },
         store::kErrNoSuchColumn},
        {"FourColumns",
         [](const BankFolder& b) {
             writeCustom(b.path() + "/Vepan.Mdb", kTestPassword,
                         {"CREATE TABLE `Vepan` (VQ_ID INTEGER PRIMARY KEY, ID_P TEXT, VQ_TM TEXT, PZJ TEXT)",
                          "INSERT INTO `Vepan` (ID_P, VQ_TM, PZJ) VALUES ('1', '题', 'ZJ01')"});
         },
         store::kErrItemNotFound},
    };
    return cases;
}

class DamagedBank : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBank, FailsTheLoadWithItsOwnNumberAndAChineseTextNamingTheProblem) {
    BankFolder bank;
    ClockScope time;
    const auto& c = GetParam();
    c.make(bank);
    auto list = std::make_shared<forms::ListViewData>();
    qbankdb::MDbDll db;
    try {
        // The bank without a chapter column would find its row if "PZJ" were taken as a text.
        db.GetJZ(nullptr, list, "Vepan", "vexun", "PZJ", "XZJ", c.number == store::kErrNoSuchColumn ? "PZJ" : "ZJ01");
        ADD_FAILURE() << "the load succeeded";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), c.number) << e.text();
        EXPECT_TRUE(startsChinese(e.text())) << e.text();
        if (c.number == store::kErrFileNotFound || c.number == store::kErrUnrecognizedFormat ||
            c.number == store::kErrBadPassword) {
            EXPECT_NE(e.text().find("Vepan.Mdb"), std::string::npos) << e.text();
        }
        EXPECT_EQ(e.text().find("not-the-key"), std::string::npos);
        EXPECT_EQ(e.text().find(kTestPassword), std::string::npos);
    }
    EXPECT_EQ(list->itemCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedBank, ::testing::ValuesIn(damageCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BankWithoutItsIdColumn, FailsTheSingleQuestionInsteadOfFindingNothing) {
    BankFolder bank;
    writeCustom(bank.path() + "/vexun.Mdb", kTestPassword,
                {"CREATE TABLE `vexun` (VQ_ID INTEGER PRIMARY KEY, ID TEXT, VQ_TM TEXT)",
                 "INSERT INTO `vexun` (ID, VQ_TM) VALUES ('ID_X', '题')"});
    bank.writeTable("Vepan", judgeRows(1));
    auto list = std::make_shared<forms::ListViewData>();
    qbankdb::MDbDll db;
    try {
        db.InputConnA(list, "vexun", "Vepan", "AID_X", "ID_X", "ID_P");
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), store::kErrNoSuchColumn);
        EXPECT_TRUE(startsChinese(e.text())) << e.text();
    }
    EXPECT_EQ(list->itemCount(), 0u);
}

}  // namespace
