/*
 * Turns a PID's raw data bytes into a value text and numbers, according to the catalogue record's
 * calculation type, and looks up trouble-code descriptions. Records are found by a linear scan in
 * which the first record with a matching ID wins. ComputeValue is the shared core behind three
 * callers: CalcPidValue writes its text back into a record, DecodeSampleValues walks a payload
 * laid out by a PID list, and GetPidNumber reads only the numbers at one offset. Formula types use
 * the record's compiled formulas while their source text still matches, and otherwise parse the
 * text on every call.
 */
#include "core/pid/PidCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/pid/FormulaEval.h"

namespace odrik {

namespace {

constexpr size_t kDtcDescriptionWidth = 210;
constexpr size_t kDtcCodeLength = 5;
constexpr uint8_t kMilStatusPid = 0x01;
constexpr uint8_t kVapourPressurePid = 0x32;

// The returned pointer points into the catalogue's storage and stays valid only while the vector
// is not resized.
const PidInfo* FindRecord(const PidCatalogue& catalogue, uint8_t id) {
    const auto it = std::find_if(catalogue.begin(), catalogue.end(), [id](const PidInfo& pid) { return pid.ID == id; });
    return it == catalogue.end() ? nullptr : &*it;
}

// 64 bytes holds the widest "%f" text of a float: 39 integer digits, a sign, a point and six
// decimals. For example, 12.5 gives "12.500000".
std::string FloatText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// Evaluates `formula` with the variables X<firstName>, X<firstName + 1>, ... set to `values`.
std::optional<float> Evaluate(const std::string& formula, const float* values, size_t count, size_t firstName) {
    // A fresh evaluator is used on each call because one CFormulaEval object serves one
    // evaluation.
    CFormulaEval eval(formula);
    AddNumberedVariables(eval, values, count, firstName);
    eval.Evaluate();
    if (eval.error() != 0) return std::nullopt;
    return eval.result();
}

// The same with the formula's compiled form, when it is the form of that text.
std::optional<float> Evaluate(const CompiledFormula* compiled, const std::string& formula, const float* values,
                              size_t count, size_t firstName) {
    // Comparing the source keeps a compiled form from being used after the record's formula text
    // has been changed.
    if (compiled && compiled->source() == formula) return compiled->Evaluate(values);
    return Evaluate(formula, values, count, firstName);
}

// A formula and its conversion, with their compiled forms where the record has them.
struct FormulaPair {
    const std::string& formula;
    const std::string& conversion;
    const CompiledFormula* compiledFormula;
    const CompiledFormula* compiledConversion;
};

// One value of a formula PID: the value text (or "error") and, when there is one, the number. In
// the other unit system the conversion formula takes the value as X1; when it fails the number
// stays the unconverted value.
std::string FormulaValue(const FormulaPair& pair, const float* bytes, size_t count, size_t firstName, int metric,
                         float& number) {
    const std::optional<float> value = Evaluate(pair.compiledFormula, pair.formula, bytes, count, firstName);
    if (!value) return Msg(text::kErrorCell);
    // `number` is written only on success, so a failing first formula leaves the caller's number
    // as it was.
    number = *value;
    if (metric != 0) return FloatText(*value);
    const std::optional<float> converted = Evaluate(pair.compiledConversion, pair.conversion, &*value, 1, 1);
    if (!converted) return Msg(text::kErrorCell);
    number = *converted;
    return FloatText(*converted);
}

// The text of the lowest set bit among bits 0 to 7 that has a text; "-" when there is none.
std::string BitStateText(const std::vector<std::string>& texts, uint8_t byte) {
    // At most 8 texts are checked because a byte has 8 bits. For example, byte 0x06 with texts a,
    // b, c gives bit 1, which is "b".
    const size_t count = std::min<size_t>(texts.size(), 8);
    for (size_t bit = 0; bit < count; ++bit) {
        if (byte & (1u << bit)) return texts[bit];
    }
    return "-";
}

const std::string* EnumerationText(const std::vector<std::string>& texts, uint8_t byte) {
    // Byte k selects texts[k-1]. For example, with 3 texts, byte 3 gives texts[2], while byte 0 or
    // byte 4 gives nullptr, and the caller then keeps its text.
    return byte >= 1 && byte <= texts.size() ? &texts[byte - 1] : nullptr;
}

// The value of one PID from its data bytes. `text` comes in as the record's value text (types 3
// and 4 may leave it) and goes out as the new one. Data shorter than the PID's length is refused
// rather than read as zeros that were never measured.
bool ComputeValue(const PidInfo& pid, const uint8_t* data, size_t dataSize, int metric, std::string& text,
                  PidNumbers& numbers) {
    // A negative paraNum becomes 0 and one over 10 becomes 10. A PID with paraNum 12 therefore
    // needs only 10 bytes of data.
    const size_t length = static_cast<size_t>(std::clamp<int32_t>(pid.paraNum, 0, kMaxPidValueBytes));
    if (dataSize < length) return false;
    const bool twoValues = !pid.Func2.empty();
    // A two-value PID splits the length in halves, and an odd length drops its last byte. For
    // example, length 5 gives n = 2: bytes 0-1 feed the first value and bytes 2-3 the second.
    const size_t n = twoValues ? length / 2 : length;
    const bool needsTerms = pid.formula == kPidFormula || pid.formula == kPidBitState || pid.formula == kPidEnumeration;
    if (needsTerms && pid.Func1.empty()) return false;
    // Bytes beyond the length read as 0, so a zero-length PID never dereferences `data`, which
    // DecodeSampleValues may pass as nullptr.
    const uint8_t first = length > 0 ? data[0] : 0;
    const uint8_t second = length > 1 ? data[1] : 0;
    switch (pid.formula) {
        case kPidFormula: {
            // Slots past the length stay 0, and the second value's formula starts at bytes + n.
            float bytes[kMaxPidValueBytes] = {};
            std::copy(data, data + length, bytes);
            const PidFormulas* compiled = pid.compiled.get();
            text = FormulaValue({pid.Func1[0], pid.UnitFun1, compiled ? &compiled->first : nullptr,
                                 compiled ? &compiled->conversion1 : nullptr},
                                bytes, n, 1, metric, numbers.first);
            if (twoValues) {
                text += '/';
                text += FormulaValue({pid.Func2[0], pid.UnitFun2, compiled ? &compiled->second : nullptr,
                                      compiled ? &compiled->conversion2 : nullptr},
                                     bytes + n, n, n + 1, metric, numbers.second);
            }
            break;
        }
        case kPidBitState:
            text = BitStateText(pid.Func1, first);
            if (twoValues) {
                text += '/';
                text += BitStateText(pid.Func2, second);
            }
            break;
        case kPidEnumeration:
            // An unmatched first byte leaves the incoming text, and an unmatched second byte adds
            // neither '/' nor a text.
            if (const std::string* selected = EnumerationText(pid.Func1, first)) text = *selected;
            if (twoValues) {
                if (const std::string* selected = EnumerationText(pid.Func2, second)) {
                    text += '/';
                    text += *selected;
                }
            }
            break;
        case kPidHex:
            // Without a prefix, the hex digits are appended to the incoming text. For example,
            // bytes 0x0A 0xFF add "0AFF".
            if (!pid.Func1.empty()) text = pid.Func1[0];
            for (size_t i = 0; i < n; ++i) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%.2X", data[i]);
                text += hex;
            }
            break;
        case kPidVapourPressure: {
            // Any other ID with this type returns true with the text unchanged.
            if (pid.ID != kVapourPressurePid) break;
            // The two bytes form a signed big-endian number in quarter pascals. For example, 0x01
            // 0x02 gives 258, then 64.5, then 64; 0xFF 0xFE gives -2, then -0.5, then 0.
            const auto raw = static_cast<int16_t>(static_cast<uint16_t>(first << 8 | second));
            const int pascal = static_cast<int>(raw * 0.25);  // truncated toward zero
            numbers.first = static_cast<float>(pascal);
            if (metric != 0) {
                char value[16];
                std::snprintf(value, sizeof value, "%d", pascal);
                text = value;
            } else {
                // The conversion takes the truncated whole-pascal value as X1.
                const float raw32 = numbers.first;
                const std::optional<float> converted =
                    Evaluate(pid.compiled ? &pid.compiled->conversion1 : nullptr, pid.UnitFun1, &raw32, 1, 1);
                text = converted ? FloatText(*converted) : Msg(text::kErrorCell);
                if (converted) numbers.first = *converted;
            }
            break;
        }
        case kPidMilStatus:
            if (pid.ID != kMilStatusPid) break;
            // Bit 7 of the first byte decides the lamp text, while the number is the whole byte;
            // for example, 0x83 gives "on" and 131.
            text = Msg((first & 0x80) ? text::kLampOn : text::kLampOff);
            numbers.first = first;
            break;
        // Types 0 or less and unknown types return true with the text and the numbers unchanged.
        default: break;
    }
    return true;
}

// A catalogue record as the value lists carry it: everything but the formula terms.
PidInfo WithoutTerms(const PidInfo& pid) {
    // The initializers follow PidInfo's declaration order. Func1, Func2 and the compiled formulas
    // are left empty.
    return PidInfo{pid.ID,       pid.szDesc,   pid.szUnit,  pid.szSIUnit, pid.paraNum, pid.PointNum, pid.formula,
                   pid.UnitFun1, pid.UnitFun2, pid.szValue, {},           {},          nullptr};
}

}  // namespace

void CompilePidFormulas(PidInfo& pid) {
    // A new set replaces any earlier one, and copies of the record made before share the old set
    // through the shared pointer.
    auto formulas = std::make_shared<PidFormulas>();
    // The length and the split repeat ComputeValue's, so the compiled slots line up with the
    // variables that evaluation numbers.
    const size_t length = static_cast<size_t>(std::clamp<int32_t>(pid.paraNum, 0, kMaxPidValueBytes));
    const size_t n = pid.Func2.empty() ? length : length / 2;
    if (!pid.Func1.empty()) formulas->first = CompiledFormula::Numbered(pid.Func1[0], n, 1);
    if (!pid.Func2.empty()) formulas->second = CompiledFormula::Numbered(pid.Func2[0], n, n + 1);
    // Both conversions are compiled even when the record has only one value.
    formulas->conversion1 = CompiledFormula::Numbered(pid.UnitFun1, 1, 1);
    formulas->conversion2 = CompiledFormula::Numbered(pid.UnitFun2, 1, 1);
    pid.compiled = std::move(formulas);
}

bool IsOxygenSensorPid(uint8_t id) {
    return (id >= 0x14 && id <= 0x1B) || (id >= 0x24 && id <= 0x2B) || (id >= 0x34 && id <= 0x3B);
}

bool FindPid(const PidCatalogue& catalogue, uint8_t id, PidInfo& pid) {
    const PidInfo* found = FindRecord(catalogue, id);
    // The copy shares the record's compiled formulas rather than duplicating them.
    if (found) pid = *found;
    return found != nullptr;
}

PidLayout GetPidLayout(const PidCatalogue& catalogue, uint8_t id) {
    PidLayout layout;
    if (const PidInfo* pid = FindRecord(catalogue, id)) {
        // This is the raw paraNum, not clamped to 10, which ForEachSampleOffset relies on to step
        // over the full length.
        layout.dataLength = pid->paraNum;
        layout.valueCount = pid->Func2.empty() ? 1 : 2;
        layout.type = pid->formula;
    }
    return layout;
}

bool CalcPidValue(PidInfo& pid, const uint8_t* data, size_t dataSize, int metric, PidNumbers& numbers) {
    // Working on a copy leaves the record untouched when the call fails, while types that keep
    // their text still start from the old value.
    std::string text = pid.szValue;
    if (!ComputeValue(pid, data, dataSize, metric, text, numbers)) return false;
    pid.szValue = std::move(text);
    return true;
}

bool DecodeSampleValues(const PidCatalogue& catalogue, int metric, const std::vector<uint8_t>& pids,
                        const std::vector<uint8_t>& payload, const std::vector<uint8_t>& filter,
                        std::vector<PidInfo>& values) {
    // Clearing first means a stopped walk leaves the values before the unknown PID plus its "can't
    // find" record.
    values.clear();
    size_t offset = 0;
    for (const uint8_t id : pids) {
        const PidInfo* pid = FindRecord(catalogue, id);
        if (!pid) {
            PidInfo missing;
            missing.ID = id;
            missing.szValue = "can't find";
            values.push_back(std::move(missing));
            // The length of an unknown PID is unknown, so the offsets of the PIDs after it cannot
            // be found.
            return false;
        }
        if (filter.empty() || std::find(filter.begin(), filter.end(), id) != filter.end()) {
            PidInfo value = WithoutTerms(*pid);
            PidNumbers numbers;
            // An offset at or past the end passes no data, which ComputeValue refuses unless the
            // PID's length is 0.
            const bool inside = offset < payload.size();
            if (!ComputeValue(*pid, inside ? payload.data() + offset : nullptr, inside ? payload.size() - offset : 0,
                              metric, value.szValue, numbers)) {
                value.szValue = Msg(text::kErrorCell);
            }
            values.push_back(std::move(value));
        }
        // Filtered-out PIDs still advance the offset. The full SampleBytes, not the 10 bytes a
        // value reads, keeps later PIDs aligned.
        offset += SampleBytes(*pid);
    }
    return true;
}

PidNumbers GetPidNumber(const PidCatalogue& catalogue, int metric, uint8_t id, size_t offset,
                        const std::vector<uint8_t>& payload) {
    return GetPidNumber(catalogue, metric, id, offset, payload.data(), payload.size());
}

PidNumbers GetPidNumber(const PidCatalogue& catalogue, int metric, uint8_t id, size_t offset, const uint8_t* payload,
                        size_t size) {
    PidNumbers numbers;
    const PidInfo* pid = FindRecord(catalogue, id);
    // An offset at or past the end gives 0, 0, even for a zero-length PID.
    if (!pid || offset >= size) return numbers;
    // Only the numbers are wanted; the text starts empty and is discarded.
    std::string text;
    if (!ComputeValue(*pid, payload + offset, size - offset, metric, text, numbers)) return {};
    return numbers;
}

DtcText FindDtcText(const DtcCatalogue& catalogue, int32_t busType, uint8_t first, uint8_t second) {
    const uint16_t code = static_cast<uint16_t>(first << 8 | second);
    // Codes whose first byte is 0x10-0x1F must also match the bus type, while all other codes
    // match on the code alone, first record winning.
    const bool makerSpecific = first >= 0x10 && first <= 0x1F;
    const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const DtcInfo& dtc) {
        return dtc.CodeVale == code && (!makerSpecific || dtc.BusType == busType);
    });
    DtcText result;
    if (it != catalogue.end()) {
        result.found = true;
        result.code = it->szDesc.substr(0, kDtcCodeLength);
        result.description = CutToWidth(it->szDesc, kDtcDescriptionWidth);
        return result;
    }
    char digits[8];
    // Four lowercase hex digits are used; for example, 0x01 0x23 gives "0123" and "can't find
    // 0123!".
    std::snprintf(digits, sizeof digits, "%.2x%.2x", first, second);
    result.code = digits;
    result.description = std::string("can't find ") + digits + "!";
    return result;
}

}  // namespace odrik
