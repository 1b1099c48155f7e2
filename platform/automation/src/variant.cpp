// Conversions between the variant's kinds, with the object model's errors.
#include "automation/variant.h"

#include <cmath>

#include "automation/dispatch.h"
#include "runtime/error.h"
#include "runtime/numeric.h"

namespace ole {

namespace {
constexpr int32_t kInvalidUseOfNull = 94;

[[noreturn]] void raiseNull() {
    throw rt::Error(kInvalidUseOfNull, "无效使用 Null");
}
}  // namespace

VarType Variant::type() const {
    return static_cast<VarType>(v_.index());
}

bool Variant::isNumeric() const {
    switch (type()) {
        case VarType::Int16:
        case VarType::Int32:
        case VarType::Double:
        case VarType::Bool:
        case VarType::Date:
            return true;
        default:
            return false;
    }
}

std::string Variant::toText() const {
    switch (type()) {
        case VarType::Empty:
            return {};
        case VarType::Null:
            raiseNull();
        case VarType::Int16:
            return std::to_string(std::get<int16_t>(v_));
        case VarType::Int32:
            return std::to_string(std::get<int32_t>(v_));
        case VarType::Double:
            return rt::formatNumber(std::get<double>(v_));
        case VarType::Bool:
            return std::get<Bool>(v_).value ? "True" : "False";
        case VarType::Date:
            return rt::formatNumber(std::get<Date>(v_).value);
        case VarType::Text:
            return std::get<std::string>(v_);
        case VarType::Object:
            rt::raise(rt::kTypeMismatch);
    }
    rt::raise(rt::kTypeMismatch);
}

double Variant::toDouble() const {
    switch (type()) {
        case VarType::Empty:
            return 0.0;
        case VarType::Null:
            raiseNull();
        case VarType::Int16:
            return std::get<int16_t>(v_);
        case VarType::Int32:
            return std::get<int32_t>(v_);
        case VarType::Double:
            return std::get<double>(v_);
        case VarType::Bool:
            return std::get<Bool>(v_).value;
        case VarType::Date:
            return std::get<Date>(v_).value;
        case VarType::Text: {
            auto n = rt::parseNumber(std::get<std::string>(v_));
            if (!n) rt::raise(rt::kTypeMismatch);
            return *n;
        }
        case VarType::Object:
            break;
    }
    rt::raise(rt::kTypeMismatch);
}

int16_t Variant::toInt16() const {
    return rt::toInt16(toDouble());
}
int32_t Variant::toInt32() const {
    return rt::toInt32(toDouble());
}

bool Variant::toBool() const {
    if (type() == VarType::Text) {
        const auto& s = std::get<std::string>(v_);
        if (s == "True" || s == "true") return true;
        if (s == "False" || s == "false") return false;
    }
    return toDouble() != 0.0;
}

std::shared_ptr<Dispatch> Variant::toObject() const {
    if (type() == VarType::Object) {
        auto o = std::get<std::shared_ptr<Dispatch>>(v_);
        if (!o) rt::raise(rt::kObjectNotSet);
        return o;
    }
    if (type() == VarType::Empty) rt::raise(rt::kObjectNotSet);
    rt::raise(rt::kTypeMismatch);
}

std::string Variant::textOrEmpty() const {
    if (type() == VarType::Null || type() == VarType::Empty) return {};
    return toText();
}

}  // namespace ole
