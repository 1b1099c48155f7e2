// Late binding: objects whose members are reached by name (without regard to case) or by
// dispatch id, with get, put and call. An unknown member raises error 438.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

/// A member table that concrete objects fill in their constructor.
class DispatchObject : public Dispatch {
public:
    using Getter = std::function<Variant(std::vector<Variant>&)>;
    using Setter = std::function<void(std::vector<Variant>&)>;  // indexes, then the value: never empty
    using Method = std::function<Variant(std::vector<Variant>&)>;

    DispId idOfName(std::string_view name) const override;
    Variant invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) override;

protected:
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
    std::vector<Member> members_;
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
