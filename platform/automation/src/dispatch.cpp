// Name lookup and member tables for late-bound objects.
#include "automation/dispatch.h"

#include "runtime/error.h"
#include "runtime/text.h"

namespace ole {

void raiseNotSupported() {
    rt::raise(rt::kNotSupported);
}

void requireArgs(const std::vector<Variant>& args, size_t count) {
    if (args.size() < count) rt::raise(rt::kWrongArgumentCount);
}

Variant Dispatch::get(std::string_view name, std::vector<Variant> args) {
    return invoke(idOfName(name), InvokeKind::PropertyGet, args);
}

void Dispatch::put(std::string_view name, Variant value) {
    std::vector<Variant> args{std::move(value)};
    invoke(idOfName(name), InvokeKind::PropertyPut, args);
}

void Dispatch::put(std::string_view name, std::vector<Variant> indexesThenValue) {
    invoke(idOfName(name), InvokeKind::PropertyPut, indexesThenValue);
}

Variant Dispatch::call(std::string_view name, std::vector<Variant>& args) {
    return invoke(idOfName(name), InvokeKind::Method, args);
}

Variant Dispatch::call(std::string_view name, std::vector<Variant>&& args) {
    return invoke(idOfName(name), InvokeKind::Method, args);
}

const MemberTable::Member* MemberTable::find(DispId id) const {
    for (const MemberTable* t = this; t; t = t->base_)
        for (const auto& m : t->members_)
            if (m.id == id) return &m;
    return nullptr;
}

const MemberTable::Member* MemberTable::find(std::string_view name) const {
    for (const MemberTable* t = this; t; t = t->base_)
        for (const auto& m : t->members_)
            if (rt::equalsNoCase(m.name, name)) return &m;
    return nullptr;
}

DispId DispatchObject::idOfName(std::string_view name) const {
    if (classMembers_)
        if (const auto* m = classMembers_->find(name)) return m->id;
    if (members_)
        for (const auto& m : *members_)
            if (rt::equalsNoCase(m.name, name)) return m.id;
    raiseNotSupported();
}

const DispatchObject::Member* DispatchObject::find(DispId id) const {
    if (members_)
        for (const auto& m : *members_)
            if (m.id == id) return &m;
    return nullptr;
}

namespace {
// A method can be read like a property with no arguments, and a property called like a
// method, as late binding allows. `run` calls one of the member's functions. The argument
// count is checked here, once for every member: a put takes the property's indexes and the
// value, a get at least its indexes.
template <class M, class Run>
Variant invokeMember(const M& m, InvokeKind kind, const std::vector<Variant>& args, Run run) {
    switch (kind) {
        case InvokeKind::PropertyGet:
            if (m.getter) {
                requireArgs(args, m.indexes);
                return run(m.getter);
            }
            if (m.method) return run(m.method);
            break;
        case InvokeKind::PropertyPut:
            if (m.setter) {
                if (args.size() != m.indexes + 1) rt::raise(rt::kWrongArgumentCount);
                return run(m.setter);
            }
            break;
        case InvokeKind::Method:
            if (m.method) return run(m.method);
            if (m.getter) {
                requireArgs(args, m.indexes);
                return run(m.getter);
            }
            break;
    }
    raiseNotSupported();
}

template <class F, class... A>
Variant runMember(const F& f, A&... a) {
    if constexpr (std::is_void_v<decltype(f(a...))>) {
        f(a...);
        return {};
    } else {
        return f(a...);
    }
}
}  // namespace

Variant DispatchObject::invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) {
    if (classMembers_)
        if (const auto* m = classMembers_->find(id))
            return invokeMember(*m, kind, args, [&](const auto& f) { return runMember(f, *this, args); });
    const Member* m = find(id);
    if (!m) raiseNotSupported();
    return invokeMember(*m, kind, args, [&](const auto& f) { return runMember(f, args); });
}

void DispatchObject::addProperty(std::string name, DispId id, Getter getter, Setter setter, size_t indexes) {
    if (!members_) members_ = std::make_unique<std::vector<Member>>();
    members_->push_back(Member{std::move(name), id, std::move(getter), std::move(setter), {}, indexes});
}

void DispatchObject::addMethod(std::string name, DispId id, Method method) {
    if (!members_) members_ = std::make_unique<std::vector<Member>>();
    members_->push_back(Member{std::move(name), id, {}, {}, std::move(method)});
}

}  // namespace ole
