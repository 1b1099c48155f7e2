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

}  // namespace
