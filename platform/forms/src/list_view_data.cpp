// Items and headers of the list view and their late-bound members.
#include "forms/list_view_data.h"

#include "runtime/error.h"

namespace forms {

using ole::Variant;

namespace {
enum : ole::DispId {
    kIdText = 1,
    kIdSubItems,
    kIdChecked,
    kIdSelected,
    kIdIndex,
    kIdAdd = 20,
    kIdCount,
    kIdItem,
    kIdClear,
    kIdListItems = 40,
    kIdColumnHeaders,
};

size_t oneBasedIndex(const Variant& v, size_t count) {
    int32_t i = v.toInt32();
    if (i < 1 || static_cast<size_t>(i) > count) rt::raise(rt::kIndexOutOfBounds);
    return static_cast<size_t>(i - 1);
}
}  // namespace

ListItem::ListItem(ListViewData* owner) : owner_(owner), row_(std::make_shared<const Row>()) {
    useMembers(memberTable());
}

const ole::MemberTable& ListItem::memberTable() {
    using Args = std::vector<Variant>;
    static const ole::MemberTable table =
        ole::MemberTable()
            .property<ListItem>(
                "Text", kIdText, [](ListItem& i, Args&) { return Variant(i.text()); },
                [](ListItem& i, Args& a) { i.setText(a.back().toText()); })
            .property<ListItem>(
                "SubItems", kIdSubItems,
                [](ListItem& i, Args& a) { return Variant(i.subItem(a[0].toInt32())); },
                [](ListItem& i, Args& a) { i.setSubItem(a[0].toInt32(), a[1].toText()); }, 1)
            .property<ListItem>(
                "Checked", kIdChecked, [](ListItem& i, Args&) { return Variant(i.checked()); },
                [](ListItem& i, Args& a) { i.setChecked(a.back().toBool()); })
            .property<ListItem>(
                "Selected", kIdSelected, [](ListItem& i, Args&) { return Variant(i.selected()); },
                [](ListItem& i, Args& a) { i.setSelected(a.back().toBool()); })
            .property<ListItem>("Index", kIdIndex, [](ListItem& item, Args&) {
                const auto& items = item.owner_->items_;
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].get() == &item) return Variant(static_cast<int32_t>(i + 1));
                return Variant(static_cast<int32_t>(0));
            });
    return table;
}

void ListItem::setText(std::string text) {
    ownRow().text = std::move(text);
    owner_->changed();
}

void ListItem::requireHeader(int n) const {
    if (n < 1 || static_cast<size_t>(n) >= owner_->headerCount()) rt::raise(rt::kInvalidPropertyValue);
}

std::string ListItem::subItem(int n) const {
    requireHeader(n);
    size_t i = static_cast<size_t>(n - 1);
    return i < row_->subItems.size() ? row_->subItems[i] : std::string();
}

void ListItem::setSubItem(int n, std::string value) {
    requireHeader(n);
    size_t i = static_cast<size_t>(n - 1);
    auto& subItems = ownRow().subItems;
    if (subItems.size() <= i) subItems.resize(i + 1);
    subItems[i] = std::move(value);
    owner_->changed();
}

ListItem::Row& ListItem::ownRow() {
    if (row_.use_count() > 1) row_ = std::make_shared<const Row>(*row_);
    return const_cast<Row&>(*row_);
}

void ListItem::copyRowFrom(const ListItem& source, int lastSubItem) {
    for (int n = 1; n <= lastSubItem; ++n) {
        source.requireHeader(n);
        requireHeader(n);
    }
    const auto& from = source.row_->subItems;
    const bool sameAsSource = row_->subItems.size() <= static_cast<size_t>(lastSubItem) &&
                              from.size() <= static_cast<size_t>(lastSubItem);
    if (sameAsSource) {
        // Nothing of this row lies beyond the copied sub-items, nor of the source: the result
        // is the source's row itself.
        row_ = source.row_;
        owner_->changed();
        return;
    }
    setText(source.text());
    for (int n = 1; n <= lastSubItem; ++n) setSubItem(n, source.subItem(n));
}

void ListItem::setChecked(bool checked) {
    checked_ = checked;
    owner_->changed();
}

void ListItem::setSelected(bool selected) {
    selected_ = selected;
    owner_->changed();
}

ListItemsCollection::ListItemsCollection(ListViewData* owner) {
    addMethod("Add", kIdAdd, [owner](std::vector<Variant>& a) {
        auto item = owner->addItem();
        // Add(index, key, text): only the text is honoured; the system always appends.
        if (a.size() >= 3 && !a[2].isEmpty()) item->setText(a[2].toText());
        return Variant(std::shared_ptr<ole::Dispatch>(item));
    });
    addProperty("Count", kIdCount,
                [owner](std::vector<Variant>&) { return Variant(static_cast<int32_t>(owner->itemCount())); });
    addMethod("Item", kIdItem, [owner](std::vector<Variant>& a) {
        ole::requireArgs(a, 1);
        return Variant(std::shared_ptr<ole::Dispatch>(owner->item(oneBasedIndex(a[0], owner->itemCount()))));
    });
    addMethod("Clear", kIdClear, [owner](std::vector<Variant>&) {
        owner->clearItems();
        return Variant();
    });
}

ColumnHeadersCollection::ColumnHeadersCollection(ListViewData* owner) {
    addMethod("Add", kIdAdd, [owner](std::vector<Variant>& a) {
        std::string text = a.size() >= 3 ? a[2].textOrEmpty() : std::string();
        double width = a.size() >= 4 && !a[3].isEmpty() ? a[3].toDouble() : 1440;
        owner->addHeader(std::move(text), width);
        return Variant();
    });
    addProperty("Count", kIdCount,
                [owner](std::vector<Variant>&) { return Variant(static_cast<int32_t>(owner->headerCount())); });
    addMethod("Clear", kIdClear, [owner](std::vector<Variant>&) {
        owner->clearHeaders();
        return Variant();
    });
}

ListViewData::ListViewData()
    : itemsCollection_(std::make_shared<ListItemsCollection>(this)),
      headersCollection_(std::make_shared<ColumnHeadersCollection>(this)) {
    addProperty("ListItems", kIdListItems,
                [this](std::vector<Variant>&) { return Variant(std::shared_ptr<ole::Dispatch>(itemsCollection_)); });
    addProperty("ColumnHeaders", kIdColumnHeaders,
                [this](std::vector<Variant>&) { return Variant(std::shared_ptr<ole::Dispatch>(headersCollection_)); });
}

ListViewData::~ListViewData() = default;

std::shared_ptr<ListItem> ListViewData::addItem() {
    items_.push_back(std::make_shared<ListItem>(this));
    changed();
    return items_.back();
}

const std::shared_ptr<ListItem>& ListViewData::item(size_t index) const {
    if (index >= items_.size()) rt::raise(rt::kIndexOutOfBounds);
    return items_[index];
}

void ListViewData::clearItems() {
    items_.clear();
    changed();
}

void ListViewData::addHeader(std::string text, double width) {
    headers_.push_back({std::move(text), width});
    changed();
}

void ListViewData::clearHeaders() {
    headers_.clear();
    changed();
}

std::vector<std::string> ListViewData::headerTexts() const {
    std::vector<std::string> out;
    for (const auto& h : headers_) out.push_back(h.text);
    return out;
}

}  // namespace forms
