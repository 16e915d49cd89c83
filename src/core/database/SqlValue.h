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

}  // namespace odrik
