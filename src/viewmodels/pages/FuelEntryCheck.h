#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace odrik::vm {

// The rules a refuelling record meets before it is kept, the same for the fuel entry dialog and
// the command line: an amount and a bill written as plain decimals (digits and at most one point;
// no sign, exponent, hex or "inf"), each above 0 and below kFuelValueLimit, and a date from 1990 to
// the end of next year. A float holds what these allow, so nothing is stored as infinity.
constexpr double kFuelValueLimit = 10000.0;
constexpr int32_t kFirstFuelYear = 1990;

enum class FuelField { Amount, Bill, Date };

// Why an entry was refused: the field to put right and the message naming the value.
struct FuelRefusal {
    FuelField field;
    std::string message;
};

struct FuelValues {
    double amount = 0.0;
    double bill = 0.0;
};

// The values of a sane entry; otherwise the refusal of the first field that breaks a rule.
// `thisYear` is the current year (the date may lie up to the end of the next one).
std::optional<FuelRefusal> CheckFuelEntry(const std::string& amount, const std::string& bill, int32_t dateF,
                                          int32_t thisYear, FuelValues& values);

}  // namespace odrik::vm
