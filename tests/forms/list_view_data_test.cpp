#include <gtest/gtest.h>

#include "forms/list_view_data.h"
#include "runtime/error.h"

namespace {

using ole::Variant;

TEST(ListViewData, ASubItemExistsOnlyUnderAHeader) {
    forms::ListViewData list;
    list.addHeader("0");
    list.addHeader("1");
    list.addHeader("2");
    auto item = list.addItem();
    item->setSubItem(2, "x");
    EXPECT_EQ(item->subItem(2), "x");
    EXPECT_EQ(item->subItem(1), "");
    for (int bad : {0, 3, -1}) {
        try {
            item->setSubItem(bad, "y");
            ADD_FAILURE() << bad;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kInvalidPropertyValue);
        }
    }
}

TEST(ListViewData, LateBoundMembersAddItemsAndResetHeadersKeepingRows) {
    forms::ListViewData list;
    auto headers = list.get("columnheaders").toObject();
    for (int i = 0; i < 8; ++i) headers->call("Add", {Variant(), Variant(), Variant(std::to_string(i))});
    auto item = list.get("ListItems").toObject()->call("Add").toObject();
    item->put("Text", Variant("题"));
    item->put("SubItems", {Variant(int16_t{7}), Variant("B17")});

    headers->call("Clear");
    EXPECT_EQ(list.headerCount(), 0u);
    EXPECT_EQ(list.itemCount(), 1u);
    headers->call("Add", {Variant(), Variant(), Variant("0")});
    EXPECT_EQ(list.headerTexts(), std::vector<std::string>{"0"});
    EXPECT_EQ(list.item(0)->text(), "题");
    EXPECT_EQ(list.get("ListItems").toObject()->get("Count").toInt32(), 1);
    EXPECT_EQ(list.get("ListItems").toObject()->call("Item", {Variant(int32_t{1})}).toObject()->get("Text").toText(),
              "题");
}

TEST(ListViewData, ACopiedRowReadsAsItsSourceAndChangesApartFromIt) {
    forms::ListViewData from, to;
    for (int i = 0; i <= 10; ++i) {
        from.addHeader(std::to_string(i));
        to.addHeader(std::to_string(i));
    }
    auto source = from.addItem();
    source->setText("题");
    for (int s = 1; s <= 7; ++s) source->setSubItem(s, "v" + std::to_string(s));
    auto copy = to.addItem();
    copy->copyRowFrom(*source, 7);
    EXPECT_EQ(copy->text(), "题");
    for (int s = 1; s <= 10; ++s) EXPECT_EQ(copy->subItem(s), s <= 7 ? "v" + std::to_string(s) : "") << s;

    copy->setSubItem(5, "A");
    source->setText("改");
    EXPECT_EQ(copy->text(), "题");
    EXPECT_EQ(copy->subItem(5), "A");
    EXPECT_EQ(source->subItem(5), "v5");
    EXPECT_EQ(source->text(), "改");
}

TEST(ListViewData, ACopyTakesNoSubItemBeyondTheLastOneAsked) {
    forms::ListViewData from, to;
    for (int i = 0; i <= 10; ++i) {
        from.addHeader(std::to_string(i));
        to.addHeader(std::to_string(i));
    }
    auto source = from.addItem();
    source->setSubItem(7, "B17");
    source->setSubItem(9, "extra");
    auto copy = to.addItem();
    copy->copyRowFrom(*source, 7);
    EXPECT_EQ(copy->subItem(7), "B17");
    EXPECT_EQ(copy->subItem(9), "");
}

TEST(ListViewData, ACopyIntoAListWithoutTheHeadersFailsLikeSettingTheSubItem) {
    forms::ListViewData from, to;
    for (int i = 0; i <= 10; ++i) from.addHeader(std::to_string(i));
    to.addHeader("0");
    auto source = from.addItem();
    try {
        to.addItem()->copyRowFrom(*source, 7);
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kInvalidPropertyValue);
    }
}

}  // namespace
