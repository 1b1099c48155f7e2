#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "runtime/error.h"

namespace {

using ole::Variant;

class Counter : public ole::DispatchObject {
public:
    Counter() {
        addProperty(
            "Value", 7, [this](std::vector<Variant>&) { return Variant(value); },
            [this](std::vector<Variant>& a) { value = a.back().toInt32(); });
        addMethod("AddTo", 8, [this](std::vector<Variant>& a) {
            value += a.at(0).toInt32();
            return Variant(value);
        });
    }
    int32_t value = 0;
};

TEST(Dispatch, ReachesMembersByNameWithoutRegardToCaseOrById) {
    Counter c;
    c.put("VALUE", Variant(int32_t{5}));
    EXPECT_EQ(c.get("value").toInt32(), 5);
    EXPECT_EQ(c.call("addto", {Variant(int32_t{2})}).toInt32(), 7);
    std::vector<Variant> args{Variant(int32_t{3})};
    EXPECT_EQ(c.invoke(8, ole::InvokeKind::Method, args).toInt32(), 10);
    EXPECT_EQ(c.idOfName("Value"), 7);
}

// A class table extended by a derived class's table, plus a member of the object's own.
class Shared : public ole::DispatchObject {
public:
    Shared() { useMembers(table()); }
    static const ole::MemberTable& base() {
        static const ole::MemberTable t = ole::MemberTable().property<Shared>(
            "Value", 1, [](Shared& s, std::vector<Variant>&) { return Variant(s.value); },
            [](Shared& s, std::vector<Variant>& a) { s.value = a.back().toInt32(); });
        return t;
    }
    static const ole::MemberTable& table() {
        static const ole::MemberTable t = ole::MemberTable(&base()).method<Shared>(
            "Twice", 2, [](Shared& s, std::vector<Variant>&) { return Variant(2 * s.value); });
        return t;
    }
    int32_t value = 0;
};

class SharedWithOwn : public Shared {
public:
    SharedWithOwn() {
        addProperty("Own", 3, [this](std::vector<Variant>&) { return Variant(value + 100); });
    }
};

TEST(Dispatch, ObjectsOfOneClassShareItsMembersAndEachActsOnItself) {
    SharedWithOwn a, b;
    a.put("value", Variant(int32_t{4}));
    b.put("VALUE", Variant(int32_t{9}));
    EXPECT_EQ(a.get("Value").toInt32(), 4);
    EXPECT_EQ(b.get("Value").toInt32(), 9);
    EXPECT_EQ(a.call("twice").toInt32(), 8);   // a member of the extending table
    EXPECT_EQ(b.get("Twice").toInt32(), 18);   // a method read like a property
    EXPECT_EQ(b.get("own").toInt32(), 109);    // a member of the object's own
    EXPECT_EQ(a.idOfName("OWN"), 3);
    EXPECT_THROW(a.put("Twice", Variant(int32_t{1})), rt::Error);  // no setter
    EXPECT_THROW(a.get("Nope"), rt::Error);
}

TEST(Dispatch, UnknownMemberRaisesNotSupported) {
    Counter c;
    for (auto attempt : {+[](Counter& x) { x.get("Width"); }, +[](Counter& x) { x.call("Nope"); },
                         +[](Counter& x) {
                             std::vector<Variant> a;
                             x.invoke(99, ole::InvokeKind::PropertyGet, a);
                         }}) {
        try {
            attempt(c);
            ADD_FAILURE();
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), 438);
            EXPECT_EQ(e.text(), "对象不支持该属性或方法");
        }
    }
}

TEST(Dispatch, ReadOnlyPropertyCannotBeWritten) {
    class ReadOnly : public ole::DispatchObject {
    public:
        ReadOnly() {
            addProperty("Count", 1, [](std::vector<Variant>&) { return Variant(int32_t{3}); });
        }
    } r;
    EXPECT_THROW(r.put("Count", Variant(int32_t{1})), rt::Error);
}

// A put names its value last and any indexes before it: any other count fails in the dispatch
// layer with the same error, whichever member it reaches and however it is reached.
TEST(Dispatch, APutWithTheWrongNumberOfArgumentsFailsBeforeTheMemberRuns) {
    class Cells : public ole::DispatchObject {
    public:
        Cells() {
            addProperty(
                "Cell", 1, [this](std::vector<Variant>& a) { return Variant(cells.at(a[0].toInt32())); },
                [this](std::vector<Variant>& a) { cells.at(a[0].toInt32()) = a[1].toInt32(); }, 1);
        }
        std::vector<int32_t> cells = std::vector<int32_t>(3);
    };
    Counter counter;
    Cells cells;
    struct Case {
        ole::Dispatch* object;
        ole::DispId id;
        std::vector<Variant> args;
        ole::InvokeKind kind;
    };
    for (auto c : {Case{&counter, 7, {}, ole::InvokeKind::PropertyPut},
                   Case{&counter, 7, {Variant(int32_t{1}), Variant(int32_t{2})}, ole::InvokeKind::PropertyPut},
                   Case{&cells, 1, {}, ole::InvokeKind::PropertyPut},
                   Case{&cells, 1, {Variant(int32_t{5})}, ole::InvokeKind::PropertyPut},
                   Case{&cells, 1, {}, ole::InvokeKind::PropertyGet}}) {
        try {
            c.object->invoke(c.id, c.kind, c.args);
            ADD_FAILURE() << c.args.size() << " arguments";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kWrongArgumentCount);
            EXPECT_EQ(e.text(), "错误的参数号或无效的属性赋值");
        }
    }
    EXPECT_EQ(counter.value, 0);
    EXPECT_EQ(cells.cells, (std::vector<int32_t>{0, 0, 0}));

    cells.put("Cell", {Variant(int32_t{2}), Variant(int32_t{9})});
    EXPECT_EQ(cells.get("cell", {Variant(int32_t{2})}).toInt32(), 9);
    try {
        counter.put("Value", std::vector<Variant>{});
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kWrongArgumentCount);
    }
}

}  // namespace
