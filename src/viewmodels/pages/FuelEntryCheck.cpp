/*
 * Checks the text a user typed for a fuel entry before it is kept. It accepts only plain decimals
 * strictly between 0 and kFuelValueLimit and a valid date whose year runs from kFirstFuelYear to
 * the year after `thisYear`. It reports the first field that breaks a rule as a FuelRefusal
 * carrying a formatted message.
 */
#include "viewmodels/pages/FuelEntryCheck.h"

#include <cstdlib>

#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"

namespace odrik::vm {
namespace {

constexpr int kMsgAmountRefused = 2203;
constexpr int kMsgBillRefused = 2204;
constexpr int kMsgDateRefused = 2205;

// Digits with at most one decimal point and at least one digit, blanks around allowed.
bool IsPlainDecimal(const std::string& text) {
    // A text that is empty or all blanks has no first character and is refused.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(" \t");
    bool point = false;
    bool digit = false;
    // Blanks are allowed only at the ends: " 12.5 " passes, while "1 2", "-1", "1.2.3" and "." are
    // refused.
    for (size_t i = first; i <= last; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::optional<double> SaneValue(const std::string& text) {
    if (!IsPlainDecimal(text)) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    // Both ends are excluded, so "0" and "10000" are refused. The negated test also refuses a NaN.
    if (!(value > 0.0 && value < kFuelValueLimit)) return std::nullopt;
    return value;
}

FuelRefusal Refused(FuelField field, int messageId, std::initializer_list<std::string> values) {
    return {field, MsgWith(messageId, values)};
}

}  // namespace

// The fields are checked in the order amount, bill, date, and the first failure is returned.
// `values` is written only when all three pass.
std::optional<FuelRefusal> CheckFuelEntry(const std::string& amount, const std::string& bill, int32_t dateF,
                                          int32_t thisYear, FuelValues& values) {
    const std::string limit = std::to_string(static_cast<int>(kFuelValueLimit));
    const std::optional<double> amountValue = SaneValue(amount);
    // The refusal quotes the raw text as typed, not the parsed number.
    if (!amountValue) return Refused(FuelField::Amount, kMsgAmountRefused, {limit, "\"" + amount + "\""});
    const std::optional<double> billValue = SaneValue(bill);
    if (!billValue) return Refused(FuelField::Bill, kMsgBillRefused, {limit, "\"" + bill + "\""});
    // The division takes the year part of a dateF read as year*10000 + month*100 + day.
    const int32_t year = dateF / 10000;
    if (!IsValidDateF(dateF) || year < kFirstFuelYear || year > thisYear + 1) {
        return Refused(FuelField::Date, kMsgDateRefused,
                       {std::to_string(kFirstFuelYear), std::to_string(thisYear + 1), FormatDate(dateF)});
    }
    values = {*amountValue, *billValue};
    return std::nullopt;
}

}  // namespace odrik::vm
