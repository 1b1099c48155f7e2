// Late binding: objects whose members are reached by name (without regard to case) or by
// dispatch id, with get, put and call. An unknown member raises error 438.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "automation/variant.h"

namespace ole {

using DispId = int32_t;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

/// An object reachable by late binding.
class Dispatch {
public:
    virtual ~Dispatch() = default;

    /// The dispatch id of a member; throws 438 for an unknown name.
    virtual DispId idOfName(std::string_view name) const = 0;
    /// Runs a member. For a put, the last argument is the value; the others are indexes.
    /// Arguments passed by reference may be written back into `args`. A put with no value,
    /// or with another number of indexes than the property takes, fails with "wrong number
    /// of arguments" (450) before the member runs.
    virtual Variant invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) = 0;
    /// The object's early-bound interface with this id, or null: how a caller that knows the
    /// interface reaches it after creating the object by identity.
    virtual void* queryInterface(std::string_view iid) {
        (void)iid;
        return nullptr;
    }

    Variant get(std::string_view name, std::vector<Variant> args = {});
    void put(std::string_view name, Variant value);
    void put(std::string_view name, std::vector<Variant> indexesThenValue);
    Variant call(std::string_view name, std::vector<Variant>& args);
    Variant call(std::string_view name, std::vector<Variant>&& args = {});
};

class DispatchObject;

/// The named members of one class, shared by all its objects (a control or a list row exists
/// thousands of times; its members do not need to). A table may extend the table of a base
/// class; its own members are found first.
class MemberTable {
public:
    using Getter = std::function<Variant(DispatchObject&, std::vector<Variant>&)>;
    using Setter = std::function<void(DispatchObject&, std::vector<Variant>&)>;  // value last
    using Method = Getter;

    explicit MemberTable(const MemberTable* base = nullptr) : base_(base) {}

    /// A property of objects of class `T` (a DispatchObject); `put` may be left out.
    /// `indexes`: how many index arguments the property takes before a put's value.
    template <class T, class Get, class Put = std::nullptr_t>
    MemberTable& property(std::string name, DispId id, Get get, Put put = nullptr, size_t indexes = 0) {
        Member m{std::move(name), id, {}, {}, {}, indexes};
        m.getter = [get](DispatchObject& o, std::vector<Variant>& a) -> Variant { return get(static_cast<T&>(o), a); };
        if constexpr (!std::is_same_v<Put, std::nullptr_t>)
            m.setter = [put](DispatchObject& o, std::vector<Variant>& a) { put(static_cast<T&>(o), a); };
        members_.push_back(std::move(m));
        return *this;
    }
    template <class T, class Call>
    MemberTable& method(std::string name, DispId id, Call call) {
        Member m{std::move(name), id, {}, {}, {}, 0};
        m.method = [call](DispatchObject& o, std::vector<Variant>& a) -> Variant { return call(static_cast<T&>(o), a); };
        members_.push_back(std::move(m));
        return *this;
    }

    struct Member {
        std::string name;
        DispId id;
        Getter getter;
        Setter setter;
        Method method;
        size_t indexes = 0;
    };
    const Member* find(DispId id) const;
    const Member* find(std::string_view name) const;

private:
    const MemberTable* base_;
    std::vector<Member> members_;
};

/// A late-bound object whose members come from its class's shared table and, for the few
/// objects that need them, from members of its own added in its constructor.
class DispatchObject : public Dispatch {
public:
    using Getter = std::function<Variant(std::vector<Variant>&)>;
    using Setter = std::function<void(std::vector<Variant>&)>;  // indexes, then the value: never empty
    using Method = std::function<Variant(std::vector<Variant>&)>;

    DispId idOfName(std::string_view name) const override;
    Variant invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) override;

protected:
    /// The class's shared table; a derived class sets its own, which extends its base's.
    void useMembers(const MemberTable& table) { classMembers_ = &table; }
    /// `indexes`: how many index arguments the property takes before a put's value (a get
    /// needs at least that many); the dispatch layer checks the count, so no member does.
    void addProperty(std::string name, DispId id, Getter getter, Setter setter = {}, size_t indexes = 0);
    void addMethod(std::string name, DispId id, Method method);

private:
    struct Member {
        std::string name;
        DispId id;
        Getter getter;
        Setter setter;
        Method method;
        size_t indexes = 0;
    };
    const Member* find(DispId id) const;
    const MemberTable* classMembers_ = nullptr;
    std::unique_ptr<std::vector<Member>> members_;  // most objects have none of their own
};

[[noreturn]] void raiseNotSupported();

/// The early-bound interface `I` (id `iid`) of an object, sharing the object's lifetime;
/// fails with "not supported" (438) when the object does not have it.
template <class I>
std::shared_ptr<I> queryInterface(const std::shared_ptr<Dispatch>& object, std::string_view iid) {
    void* p = object ? object->queryInterface(iid) : nullptr;
    if (!p) raiseNotSupported();
    return std::shared_ptr<I>(object, static_cast<I*>(p));
}

/// Throws the "not supported" error (438).
[[noreturn]] void raiseNotSupported();

/// Checks an argument count, raising "wrong number of arguments" (450) when too few were given.
void requireArgs(const std::vector<Variant>& args, size_t count);

}  // namespace ole
