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

DispId DispatchObject::idOfName(std::string_view name) const {
    for (const auto& m : members_)
        if (rt::equalsNoCase(m.name, name)) return m.id;
    raiseNotSupported();
}

const DispatchObject::Member* DispatchObject::find(DispId id) const {
    for (const auto& m : members_)
        if (m.id == id) return &m;
    return nullptr;
}

Variant DispatchObject::invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) {
    const Member* m = find(id);
    if (!m) raiseNotSupported();
    switch (kind) {
        case InvokeKind::PropertyGet:
            if (m->getter) {
                requireArgs(args, m->indexes);
                return m->getter(args);
            }
            // A method can be read like a property with no arguments, as late binding allows.
            if (m->method) return m->method(args);
            break;
        case InvokeKind::PropertyPut:
            if (m->setter) {
                if (args.size() != m->indexes + 1) rt::raise(rt::kWrongArgumentCount);
                m->setter(args);
                return {};
            }
            break;
        case InvokeKind::Method:
            if (m->method) return m->method(args);
            if (m->getter) return m->getter(args);
            break;
    }
    raiseNotSupported();
}

void DispatchObject::addProperty(std::string name, DispId id, Getter getter, Setter setter, size_t indexes) {
    members_.push_back(Member{std::move(name), id, std::move(getter), std::move(setter), {}, indexes});
}

void DispatchObject::addMethod(std::string name, DispId id, Method method) {
    members_.push_back(Member{std::move(name), id, {}, {}, std::move(method)});
}

}  // namespace ole
