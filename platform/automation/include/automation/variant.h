// The tagged value that crosses every late-bound call: empty and null kept apart, the integer
// widths of the object model, booleans as -1/0, UTF-8 text and object references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace ole {

class Dispatch;

enum class VarType { Empty, Null, Int16, Int32, Double, Bool, Text, Date, Object };

/// Boolean in the object model's form: -1 true, 0 false.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

class Variant {
public:
    struct Null {};
    struct Bool {
        int16_t value;
    };
    struct Date {
        double value;
    };

    Variant() = default;
    Variant(Null) : v_(Null{}) {}
    Variant(int16_t i) : v_(i) {}
    Variant(int32_t i) : v_(i) {}
    Variant(double d) : v_(d) {}
    Variant(bool b) : v_(Bool{b ? kTrue : kFalse}) {}
    Variant(Bool b) : v_(Bool{b.value ? kTrue : kFalse}) {}
    Variant(Date d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::shared_ptr<Dispatch> o) : v_(std::move(o)) {}

    static Variant null() { return Variant(Null{}); }

    VarType type() const;
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isNumeric() const;

    /// Text form; empty gives "", null fails with "invalid use of Null" (94).
    std::string toText() const;
    /// Numeric value; text must parse as a number, empty is 0; otherwise type mismatch (13).
    double toDouble() const;
    /// Rounds half to even, overflow outside 16 bits (6).
    int16_t toInt16() const;
    int32_t toInt32() const;
    /// Truth value: non-zero numbers are true; empty is false.
    bool toBool() const;
    /// The object reference; empty or a non-object fails (91 / 13).
    std::shared_ptr<Dispatch> toObject() const;

    /// Text, or "" for a value that holds none (null or empty): how the component reads a field.
    std::string textOrEmpty() const;

private:
    std::variant<std::monostate, Null, int16_t, int32_t, double, Bool, std::string, Date, std::shared_ptr<Dispatch>> v_;
};

}  // namespace ole
