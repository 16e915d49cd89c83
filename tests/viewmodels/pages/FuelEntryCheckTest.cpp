/*
 * Checks CheckFuelEntry against a table of amount, bill and date inputs with a fixed current year.
 * For each case the test checks whether it is refused, which field is blamed and a piece of the
 * message. Accepted cases must leave values within range.
 */
#include <gtest/gtest.h>

#include "viewmodels/pages/FuelEntryCheck.h"

namespace odrik::vm {
namespace {

// A fixed year keeps the date bounds steady. With 2026 the message reads "between 1990 and 2027",
// so 20271231 passes and 20280101 is refused.
constexpr int32_t kThisYear = 2026;

// The dialog and the command line refuse the same inputs, each naming the field and the value.
TEST(FuelEntryCheck, TableOfInputs) {
    struct Case {
        const char* amount;
        const char* bill;
        int32_t dateF;
        std::optional<FuelField> refused;  // none: accepted
        const char* named;                 // a part of the refusal's message
    };
    // Amounts must lie above 0 and below 10000: "9999.99" passes and "10000" fails. Surrounding
    // spaces and a leading "." are accepted. A refused date is named in yyyy-mm-dd form, even when
    // it lies far outside the calendar's usual span.
    const Case cases[] = {
        {"42.5", "61.2", 20260301, std::nullopt, ""},
        {" 12 ", ".5", 19900101, std::nullopt, ""},
        {"9999.99", "1", 20271231, std::nullopt, ""},
        {"1e308", "10", 20260301, FuelField::Amount, "\"1e308\""},
        {"inf", "10", 20260301, FuelField::Amount, "\"inf\""},
        {"nan", "10", 20260301, FuelField::Amount, "\"nan\""},
        {"0x10", "10", 20260301, FuelField::Amount, "\"0x10\""},
        {"-5", "10", 20260301, FuelField::Amount, "\"-5\""},
        {"0", "10", 20260301, FuelField::Amount, "above 0 and below 10000"},
        {"10000", "10", 20260301, FuelField::Amount, "\"10000\""},
        {"12,5", "10", 20260301, FuelField::Amount, "\"12,5\""},
        {"1.2.3", "10", 20260301, FuelField::Amount, "\"1.2.3\""},
        {"", "10", 20260301, FuelField::Amount, "\"\""},
        {"10", "-1", 20260301, FuelField::Bill, "The bill"},
        {"10", "1e5", 20260301, FuelField::Bill, "\"1e5\""},
        {"10", "20", 10101, FuelField::Date, "0001-01-01"},
        {"10", "20", 99991231, FuelField::Date, "9999-12-31"},
        {"10", "20", 19891231, FuelField::Date, "between 1990 and 2027"},
        {"10", "20", 20280101, FuelField::Date, "2028-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.bill + " / " + std::to_string(c.dateF));
        FuelValues values;
        const std::optional<FuelRefusal> refusal = CheckFuelEntry(c.amount, c.bill, c.dateF, kThisYear, values);
        ASSERT_EQ(refusal.has_value(), c.refused.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->field, *c.refused);
            EXPECT_NE(refusal->message.find(c.named), std::string::npos) << refusal->message;
        } else {
            // Any accepted case must yield a positive amount and a bill under kFuelValueLimit.
            EXPECT_GT(values.amount, 0.0);
            EXPECT_LT(values.bill, kFuelValueLimit);
        }
    }
}

}  // namespace
}  // namespace odrik::vm
