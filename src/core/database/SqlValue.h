#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace odrik {

// A bound statement parameter. Texts are always bound, never pasted into a statement.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

// The usual binding of a text: an empty text is bound as NULL.
inline SqlValue TextOrNull(std::string_view text) { return text.empty() ? SqlValue{} : SqlValue{std::string(text)}; }
// For the few statements that keep an empty text as an empty text.
inline SqlValue TextAsIs(std::string_view text) { return SqlValue{std::string(text)}; }
inline SqlValue Int(int64_t value) { return SqlValue{value}; }
inline SqlValue Real(double value) { return SqlValue{value}; }

// A value of a row appended in bulk. Its text is only viewed: the row is made where it is written
// and lives no longer, and a copy of every sample's text cost more than the writing.
using SqlField = std::variant<std::monostate, int64_t, double, std::string_view>;

// TextOrNull's binding, viewed.
inline SqlField TextFieldOrNull(std::string_view text) { return text.empty() ? SqlField{} : SqlField{text}; }
// A value as a field, its text viewed.
inline SqlField AsField(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return std::string_view(*text);
    if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return {};
}
// A field as a value of a single statement, its text copied.
inline SqlValue AsValue(const SqlField& field) {
    if (const auto* text = std::get_if<std::string_view>(&field)) return std::string(*text);
    if (const auto* integer = std::get_if<int64_t>(&field)) return *integer;
    if (const auto* real = std::get_if<double>(&field)) return *real;
    return {};
}

}  // namespace odrik
