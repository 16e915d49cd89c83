/*
 * Checks the catalogue tables a build produces, namely PID rows, trouble-code rows and bus-type
 * rows, and adds one readable fault text per problem to the caller's list. Each PID row is checked
 * for column widths, required texts and formula kind. Depending on that kind, its formulas must
 * evaluate or its lists must be well formed. Trouble-code and bus-type rows get width checks, and
 * then all three tables are checked for repeated keys. CheckCatalogue, the one function outside
 * the unnamed namespace, returns true only when it added no fault.
 */
#include "CatalogueCheck.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "core/pid/FormulaEval.h"
#include "core/pid/PidCatalogue.h"

namespace odrik::catalogue {

namespace {

// Names a PID in fault texts with at least two upper-case hex digits, so ID 0x0D gives "PID 0D".
std::string PidName(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "PID %.2X", id);
    return text;
}

// The formula with X<first>..X<first + count - 1> all set to `value`.
bool Evaluates(const std::string& formula, int first, int count, float value) {
    CFormulaEval eval(formula);
    const std::vector<float> values(static_cast<size_t>(count), value);
    AddNumberedVariables(eval, values.data(), values.size(), static_cast<size_t>(first));
    eval.Evaluate();
    // Only the error code matters here; the computed value is dropped.
    return eval.error() == 0;
}

void CheckWidth(const std::string& owner, const char* column, const std::string& text, size_t maxBytes,
                std::vector<std::string>& faults) {
    // Sizes are counted in bytes, so a unit such as "°C" counts as three.
    if (text.size() > maxBytes) {
        faults.push_back(owner + ": " + column + " is longer than " + std::to_string(maxBytes) + " bytes");
    }
}

// A formula and its conversion, over the lowest and the highest byte values.
void CheckPidFormula(const std::string& owner, const std::string& formula, const std::string& conversion, int first,
                     int count, std::vector<std::string>& faults) {
    // Every input byte is set to 0 and then to 255. The first failure adds a single fault and
    // returns, so the conversion of a failing formula is not checked.
    for (const float byte : {0.0f, 255.0f}) {
        if (!Evaluates(formula, first, count, byte)) {
            faults.push_back(owner);
            faults.back().append(": formula '").append(formula).append("' fails");
            return;
        }
    }
    // The conversion is evaluated with one variable, X1 = 1.
    if (!Evaluates(conversion, 1, 1, 1.0f)) faults.push_back(owner + ": conversion '" + conversion + "' fails");
}

void CheckPid(const PidRow& pid, std::vector<std::string>& faults) {
    const std::string owner = PidName(pid.ID);
    CheckWidth(owner, "szDesc", pid.szDesc, 99, faults);
    CheckWidth(owner, "szUnit", pid.szUnit, 19, faults);
    CheckWidth(owner, "szSIUnit", pid.szSIUnit, 19, faults);
    CheckWidth(owner, "UnitFun1", pid.UnitFun1, 49, faults);
    CheckWidth(owner, "UnitFun2", pid.UnitFun2, 49, faults);
    if (pid.szDesc.empty()) faults.push_back(owner + ": no description");
    if (pid.paraNum < 1) faults.push_back(owner + ": paraNum must be at least 1");
    if (pid.formula < 1 || pid.formula > kPidMilStatus) faults.push_back(owner + ": formula must be 1 to 6");
    // Oxygen sensor rows hold two names split by '|', such as "Bank 1 Sensor 1|Bank 1 Sensor 1 (4
    // banks)".
    if (IsOxygenSensorPid(static_cast<uint8_t>(pid.ID)) && pid.szDesc.find('|') == std::string::npos) {
        faults.push_back(owner + ": an oxygen sensor needs two descriptions separated by '|'");
    }
    if (pid.formula == kPidVapourPressure && pid.ID != 0x32) faults.push_back(owner + ": formula 5 serves PID 32 only");
    if (pid.formula == kPidMilStatus && pid.ID != 0x01) faults.push_back(owner + ": formula 6 serves PID 01 only");

    // A second value exists unless Func2 is empty or is the text "no".
    const bool twoValues = !pid.Func2.empty() && pid.Func2 != "no";
    if (pid.formula == kPidFormula) {
        // The value bytes, capped at kMaxPidValueBytes, are split evenly between the two formulas.
        // With paraNum 4 and two values, n is 2, so Func1 uses X1..X2 and Func2 uses X3..X4.
        const int n = std::min(pid.paraNum, kMaxPidValueBytes) / (twoValues ? 2 : 1);
        CheckPidFormula(owner, pid.Func1, pid.UnitFun1, 1, n, faults);
        if (twoValues) CheckPidFormula(owner, pid.Func2, pid.UnitFun2, n + 1, n, faults);
    } else if (pid.formula == kPidBitState || pid.formula == kPidEnumeration) {
        // The null entry stands for a missing second list and is skipped; each list that is
        // present must be non-empty and end in '|'.
        for (const std::string* list : {&pid.Func1, twoValues ? &pid.Func2 : nullptr}) {
            if (list && (list->empty() || list->back() != '|')) {
                faults.push_back(owner + ": every text of a list must end with '|'");
            }
        }
    } else if (pid.formula == kPidVapourPressure && !Evaluates(pid.UnitFun1, 1, 1, 1.0f)) {
        faults.push_back(owner + ": conversion '" + pid.UnitFun1 + "' fails");
    }
}

// `key` gives a row's key, `name` says which row it is.
template <typename Row, typename Key, typename Name>
void CheckUnique(const std::vector<Row>& rows, Key key, Name name, std::vector<std::string>& faults) {
    // decltype does not evaluate rows.front(); the set's key type is whatever `key` returns.
    std::set<decltype(key(rows.front()))> seen;
    for (const Row& row : rows) {
        // The first row with a key passes and each later one adds a fault, so three rows sharing
        // an ID give two faults.
        if (!seen.insert(key(row)).second) faults.push_back(name(row) + ": repeated");
    }
}

}  // namespace

bool CheckCatalogue(const std::vector<PidRow>& pids, const std::vector<DtcRow>& dtcs,
                    const std::vector<BusTypeRow>& busTypes, std::vector<std::string>& faults) {
    // Faults already in the list are kept and do not count against this call.
    const size_t before = faults.size();
    for (const PidRow& pid : pids) CheckPid(pid, faults);
    // A trouble code's fault names it by the first five bytes of its description, or by the whole
    // description if it is shorter.
    for (const DtcRow& dtc : dtcs) CheckWidth(dtc.szDesc.substr(0, 5), "szDesc", dtc.szDesc, 257, faults);
    for (const BusTypeRow& busType : busTypes) CheckWidth(busType.BusName, "BusName", busType.BusName, 31, faults);
    if (!pids.empty()) {
        CheckUnique(
            pids, [](const PidRow& row) { return row.ID; }, [](const PidRow& row) { return PidName(row.ID); }, faults);
    }
    if (!dtcs.empty()) {
        // A trouble code counts as repeated only within one bus type, since the key pairs BusType
        // with CodeVale.
        CheckUnique(
            dtcs, [](const DtcRow& row) { return std::make_pair(row.BusType, row.CodeVale); },
            [](const DtcRow& row) { return row.szDesc.substr(0, 5) + " of bus type " + std::to_string(row.BusType); },
            faults);
    }
    if (!busTypes.empty()) {
        CheckUnique(
            busTypes, [](const BusTypeRow& row) { return row.ID; },
            [](const BusTypeRow& row) { return "bus type " + std::to_string(row.ID); }, faults);
    }
    return faults.size() == before;
}

}  // namespace odrik::catalogue
