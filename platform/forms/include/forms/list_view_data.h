// The data side of the list view: column headers and items with text and sub-items, reachable
// late-bound as the component fills it. Free of Qt, so the component's tests fill the very
// object the windows show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "automation/dispatch.h"

namespace forms {

class ListViewData;

/// One row: text, sub-items 1.. under the headers, a tick for the report view's tick boxes.
class ListItem : public ole::DispatchObject {
public:
    explicit ListItem(ListViewData* owner);

    const std::string& text() const { return row_->text; }
    void setText(std::string text);
    /// Sub-item n (1-based). Reading or writing one without a header is an invalid
    /// property value (380), as is n < 1.
    std::string subItem(int n) const;
    void setSubItem(int n, std::string value);
    /// Gives this row the text and sub-items 1 to `lastSubItem` of `source` (a row of this or
    /// another list), as setting them one by one would. The texts are kept once in memory
    /// until either row changes.
    void copyRowFrom(const ListItem& source, int lastSubItem);
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    bool selected() const { return selected_; }
    void setSelected(bool selected);

private:
    static const ole::MemberTable& memberTable();
    void requireHeader(int n) const;
    ListViewData* owner_;
    struct Row {
        std::string text;
        std::vector<std::string> subItems;  // index 0 is sub-item 1
    };
    /// The row's own copy of texts shared with another row, before it changes one.
    Row& ownRow();
    std::shared_ptr<const Row> row_;
    bool checked_ = false;
    bool selected_ = false;
};

/// The `ListItems` collection: `Add` (appends), `Count`, `Item(i)` 1-based, `Clear`.
class ListItemsCollection : public ole::DispatchObject {
public:
    explicit ListItemsCollection(ListViewData* owner);
};

/// The `ColumnHeaders` collection: `Add(index, key, text, width)`, `Count`, `Item(i)`, `Clear`.
class ColumnHeadersCollection : public ole::DispatchObject {
public:
    explicit ColumnHeadersCollection(ListViewData* owner);
};

struct ColumnHeader {
    std::string text;
    double width = 1440;  // twips; the platform's default column width
};

class ListViewData : public ole::DispatchObject {
public:
    ListViewData();
    ~ListViewData() override;

    // Items.
    std::shared_ptr<ListItem> addItem();
    size_t itemCount() const { return items_.size(); }
    /// 0-based access for C++ callers; out of range is "index out of bounds" (35600).
    const std::shared_ptr<ListItem>& item(size_t index) const;
    void clearItems();

    // Column headers.
    void addHeader(std::string text, double width = 1440);
    void clearHeaders();
    size_t headerCount() const { return headers_.size(); }
    const ColumnHeader& header(size_t index) const { return headers_.at(index); }
    std::vector<std::string> headerTexts() const;

    /// Called after every change; the window's view repaints from it.
    virtual void changed() {}

private:
    friend class ListItem;
    std::vector<std::shared_ptr<ListItem>> items_;
    std::vector<ColumnHeader> headers_;
    std::shared_ptr<ListItemsCollection> itemsCollection_;
    std::shared_ptr<ColumnHeadersCollection> headersCollection_;
};

}  // namespace forms
