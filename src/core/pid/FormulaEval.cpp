#include "core/pid/FormulaEval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <initializer_list>

namespace odrik {

namespace {

constexpr int kMaxStackEntries = 100;
// Beyond these, the exponent of EXP and of a power leaves the range the evaluator accepts.
constexpr double kExponentLimit = 11356.0;
constexpr double kSmallestDivisor = 0.000001;
constexpr double kRoundLimit = 1e9;
constexpr double kTrigLimit = 9e18;
constexpr double kBoolTolerance = 0.001;
constexpr size_t kMaxExponentDigits = 4;

// In the order in which the scanner tests them.
enum class Function { Abs, Atan, Cos, Exp, Ln, Round, Sin, Sqrt, Sqr, Trunc, Not, Bool, Sgn };
constexpr const char* kFunctionNames[] = {"ABS",  "ATAN", "COS",   "EXP", "LN",   "ROUND", "SIN",
                                          "SQRT", "SQR",  "TRUNC", "NOT", "BOOL", "SGN"};

enum class TokenKind { End, Number, Function, Mod, Plus, Minus, Star, Slash, Caret, Open, Close, Invalid };

struct Token {
    TokenKind kind = TokenKind::End;
    float value = 0.0f;
    int slot = -1;  // a number token that names a variable
    Function function = Function::Abs;
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// The nearest integer, halves going to the lower one: 2.5 -> 2, -2.5 -> -3.
double Nearest(float x) { return std::ceil(static_cast<double>(x) - 0.5); }

// Decimal text to the nearest float, whatever the locale. Too large a value becomes infinite,
// too small a one zero.
float ReadDecimal(std::string_view text) {
    std::string digits;
    if (text.front() == '.') digits = '0';
    digits += text;
    const char* first = digits.data();
    const char* last = first + digits.size();
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc()) return value;
    if (ec != std::errc::result_out_of_range) return 0.0f;  // a lone point
    double wide = 0.0;
    if (std::from_chars(first, last, wide).ec == std::errc()) return static_cast<float>(wide);
    const size_t exponent = digits.find_first_of("Ee");
    const bool negativeExponent =
        exponent != std::string::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
    return negativeExponent ? 0.0f : HUGE_VALF;
}

// A recursive-descent parser over the formula's grammar that keeps count of the entries the
// grammar's shift-reduce parse would hold, so that the stack limit cuts off exactly the same
// formulas. Every parse function receives `base`, the entries below the phrase it parses; a
// phrase, once reduced, takes one entry. It writes the steps that compute the formula in the
// order the grammar reduces it, so running them does the same operations in the same order; a
// step that fails at run time ends the evaluation as a failure while parsing would have.
class FormulaParser {
public:
    FormulaParser(std::string_view text, const FormulaSlots& slotOf, std::vector<FormulaStep>& steps)
        : text_(text), slotOf_(slotOf), steps_(steps) {}

    bool Run() {
        Next();
        return Expr(1) && token_.kind == TokenKind::End;  // 1: the start entry
    }

private:
    void Next() {
        while (position_ < text_.size() && text_[position_] == ' ') ++position_;
        token_ = Token{};
        if (position_ >= text_.size()) return;
        const char c = text_[position_];
        if (IsDigit(c) || c == '.') return ScanNumber();
        if (IsLetter(c)) return ScanIdentifier();
        ++position_;
        switch (c) {
            case '+': token_.kind = TokenKind::Plus; break;
            case '-': token_.kind = TokenKind::Minus; break;
            case '*': token_.kind = TokenKind::Star; break;
            case '/': token_.kind = TokenKind::Slash; break;
            case '^': token_.kind = TokenKind::Caret; break;
            case '(': token_.kind = TokenKind::Open; break;
            case ')': token_.kind = TokenKind::Close; break;
            default: token_.kind = TokenKind::Invalid; break;  // '!' included: no rule takes it
        }
    }

    void ScanNumber() {
        const size_t start = position_;
        bool point = false;
        for (; position_ < text_.size(); ++position_) {
            const char c = text_[position_];
            if (c == '.' && !point) {
                point = true;
            } else if (!IsDigit(c)) {
                break;
            }
        }
        if (position_ < text_.size() && Upper(text_[position_]) == 'E') {
            ++position_;
            if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) ++position_;
            const size_t digitsEnd = std::min(text_.size(), position_ + kMaxExponentDigits);
            while (position_ < digitsEnd && IsDigit(text_[position_])) ++position_;
        }
        token_.kind = TokenKind::Number;
        token_.value = ReadDecimal(text_.substr(start, position_ - start));
    }

    void ScanIdentifier() {
        const size_t start = position_;
        while (position_ < text_.size() &&
               (IsLetter(text_[position_]) || IsDigit(text_[position_]) || text_[position_] == '_')) {
            ++position_;
        }
        const std::string_view name = text_.substr(start, position_ - start);
        for (size_t i = 0; i < std::size(kFunctionNames); ++i) {
            if (SameIgnoringCase(name, kFunctionNames[i])) {
                token_.kind = TokenKind::Function;
                token_.function = static_cast<Function>(i);
                return;
            }
        }
        if (SameIgnoringCase(name, "MOD")) {
            token_.kind = TokenKind::Mod;
            return;
        }
        const int slot = slotOf_(name);
        token_.kind = slot >= 0 ? TokenKind::Number : TokenKind::Invalid;
        token_.slot = slot;
    }

    // Consumes the current token, which makes `entries` stack entries.
    bool Shift(int entries) {
        if (entries > kMaxStackEntries) return false;
        Next();
        return true;
    }

    bool Expect(TokenKind kind, int entries) { return token_.kind == kind && Shift(entries); }

    void Emit(FormulaOp op, float value = 0.0f, int slot = 0, Function function = Function::Abs) {
        steps_.push_back({op, static_cast<uint8_t>(function), slot, value});
    }

    // The value of a number token: a constant, or a variable's slot.
    void EmitNumber(bool negated) {
        if (token_.slot < 0) return Emit(FormulaOp::Constant, negated ? -token_.value : token_.value);
        Emit(FormulaOp::Variable, 0.0f, token_.slot);
        if (negated) Emit(FormulaOp::Negate);
    }

    // A left-associative phrase: `first`, then any number of (operator, `next`) pairs, each
    // combined by the step `opOf(operator)`.
    bool LeftChain(int base, bool (FormulaParser::*first)(int), bool (FormulaParser::*next)(int),
                   std::initializer_list<TokenKind> operators, FormulaOp (*opOf)(TokenKind)) {
        if (!(this->*first)(base)) return false;
        while (std::find(operators.begin(), operators.end(), token_.kind) != operators.end()) {
            const TokenKind op = token_.kind;
            if (!Shift(base + 2) || !(this->*next)(base + 2)) return false;
            Emit(opOf(op));
        }
        return true;
    }

    // expr -> expr + term | expr - term | term
    bool Expr(int base) {
        return LeftChain(base, &FormulaParser::Term, &FormulaParser::Term, {TokenKind::Plus, TokenKind::Minus},
                         [](TokenKind op) { return op == TokenKind::Plus ? FormulaOp::Add : FormulaOp::Subtract; });
    }

    // term -> term * power | term / power | modchain
    bool Term(int base) {
        return LeftChain(base, &FormulaParser::ModChain, &FormulaParser::Power, {TokenKind::Star, TokenKind::Slash},
                         [](TokenKind op) { return op == TokenKind::Star ? FormulaOp::Multiply : FormulaOp::Divide; });
    }

    // modchain -> modchain MOD power | power
    bool ModChain(int base) {
        return LeftChain(base, &FormulaParser::Power, &FormulaParser::Power, {TokenKind::Mod},
                         [](TokenKind) { return FormulaOp::Modulo; });
    }

    // power -> unary ^ power | unary
    bool Power(int base) {
        if (!Unary(base)) return false;
        if (token_.kind != TokenKind::Caret) return true;
        if (!Shift(base + 2) || !Power(base + 2)) return false;
        Emit(FormulaOp::Power);
        return true;
    }

    // unary -> - operand | primary;  operand -> number | function ( expr )
    bool Unary(int base) {
        if (token_.kind != TokenKind::Minus) return Primary(base);
        if (!Shift(base + 1)) return false;
        if (token_.kind == TokenKind::Number) {
            EmitNumber(true);
            return Shift(base + 2);
        }
        if (token_.kind != TokenKind::Function || !Call(base + 1)) return false;
        Emit(FormulaOp::Negate);
        return true;
    }

    // primary -> number | ( expr ) | function ( expr )
    bool Primary(int base) {
        switch (token_.kind) {
            case TokenKind::Number: EmitNumber(false); return Shift(base + 1);
            case TokenKind::Open: return Shift(base + 1) && Expr(base + 1) && Expect(TokenKind::Close, base + 3);
            case TokenKind::Function: return Call(base);
            default: return false;
        }
    }

    bool Call(int base) {
        const Function function = token_.function;
        if (!(Shift(base + 1) && Expect(TokenKind::Open, base + 2) && Expr(base + 2) &&
              Expect(TokenKind::Close, base + 4))) {
            return false;
        }
        Emit(FormulaOp::Call, 0.0f, 0, function);
        return true;
    }

    std::string_view text_;
    const FormulaSlots& slotOf_;
    std::vector<FormulaStep>& steps_;
    size_t position_ = 0;
    Token token_;
};

bool Modulo(float a, float b, float& value) {
    if (std::fabs(static_cast<double>(b)) < kSmallestDivisor) return false;
    const double dividend = Nearest(a);
    const double divisor = Nearest(b);
    const auto inRange = [](double x) { return x >= -2147483648.0 && x <= 2147483647.0; };  // NaN: false
    if (divisor == 0.0 || !inRange(dividend) || !inRange(divisor)) return false;
    value = static_cast<float>(static_cast<int64_t>(dividend) % static_cast<int64_t>(divisor));
    return true;
}

bool Raise(float base, float exponent, float& value) {
    if (base < 0.0f) return false;
    const float logBase = static_cast<float>(std::log(static_cast<double>(base)));
    const double product = static_cast<double>(logBase) * exponent;
    if (product < -kExponentLimit || product > kExponentLimit) return false;
    value = static_cast<float>(std::exp(product));
    return true;
}

bool Apply(Function function, float x, float& value) {
    const double wide = x;
    switch (function) {
        case Function::Abs: value = std::fabs(x); return true;
        case Function::Atan: value = static_cast<float>(std::atan(wide)); return true;
        case Function::Cos:
            if (std::fabs(wide) > kTrigLimit) return false;
            value = static_cast<float>(std::cos(wide));
            return true;
        case Function::Exp:
            if (wide < -kExponentLimit || wide > kExponentLimit) return false;
            value = static_cast<float>(std::exp(wide));  // past the float range: infinite
            return true;
        case Function::Ln:
            if (wide <= 0.0) return false;
            value = static_cast<float>(std::log(wide));
            return true;
        case Function::Round:
            if (std::fabs(wide) > kRoundLimit) return false;
            value = static_cast<float>(Nearest(x));
            return true;
        case Function::Sin:
            if (std::fabs(wide) > kTrigLimit) return false;
            value = static_cast<float>(std::sin(wide));
            return true;
        case Function::Sqrt:
            if (wide < 0.0) return false;
            value = static_cast<float>(std::sqrt(wide));
            return true;
        case Function::Sqr:  // the square root too; a negative argument gives not-a-number
            value = static_cast<float>(std::sqrt(wide));
            return true;
        case Function::Trunc:
            if (std::fabs(wide) > kRoundLimit) return false;
            value = static_cast<float>(std::trunc(wide));
            return true;
        case Function::Not: value = wide > -kBoolTolerance && wide < kBoolTolerance ? 1.0f : 0.0f; return true;
        case Function::Bool: value = wide > -kBoolTolerance && wide < kBoolTolerance ? 0.0f : 1.0f; return true;
        case Function::Sgn: value = x > 0.0f ? 1.0f : 0.0f; return true;
    }
    return false;
}

// The slot of X<first> ... X<first + count - 1> a name gives, as AddNumberedVariables names them;
// -1 for any other name.
int NumberedSlot(std::string_view name, size_t count, size_t first) {
    if (name.size() < 2 || Upper(name[0]) != 'X' || (name.size() > 2 && name[1] == '0')) return -1;
    size_t number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (!IsDigit(name[i]) || number > 1000000) return -1;
        number = number * 10 + static_cast<size_t>(name[i] - '0');
    }
    return number >= first && number - first < count ? static_cast<int>(number - first) : -1;
}

}  // namespace

CompiledFormula::CompiledFormula(std::string_view formula, const FormulaSlots& slotOf) : source_(formula) {
    parsed_ = FormulaParser(source_, slotOf, steps_).Run();
    if (!parsed_) steps_.clear();
}

CompiledFormula CompiledFormula::Numbered(std::string_view formula, size_t count, size_t firstNumber) {
    return CompiledFormula(
        formula, [count, firstNumber](std::string_view name) { return NumberedSlot(name, count, firstNumber); });
}

std::optional<float> CompiledFormula::Evaluate(const float* slots) const {
    if (!parsed_) return std::nullopt;
    // The parser's stack limit bounds the values pending at once: each takes an entry of its own.
    float stack[kMaxStackEntries + 1];
    size_t top = 0;
    for (const FormulaStep& step : steps_) {
        switch (step.op) {
            case FormulaOp::Constant: stack[top++] = step.value; continue;
            case FormulaOp::Variable: stack[top++] = slots[step.slot]; continue;
            case FormulaOp::Negate: stack[top - 1] = -stack[top - 1]; continue;
            case FormulaOp::Call:
                if (!Apply(static_cast<Function>(step.function), stack[top - 1], stack[top - 1])) return std::nullopt;
                continue;
            default: break;
        }
        const float right = stack[--top];
        float& left = stack[top - 1];
        switch (step.op) {
            case FormulaOp::Add: left = left + right; break;
            case FormulaOp::Subtract: left = left - right; break;
            case FormulaOp::Multiply: left = left * right; break;
            case FormulaOp::Divide:
                if (std::fabs(static_cast<double>(right)) < kSmallestDivisor) return std::nullopt;
                left = left / right;
                break;
            case FormulaOp::Modulo:
                if (!Modulo(left, right, left)) return std::nullopt;
                break;
            case FormulaOp::Power:
                if (!Raise(left, right, left)) return std::nullopt;
                break;
            default: return std::nullopt;
        }
    }
    return top == 1 ? std::optional<float>(stack[0]) : std::nullopt;
}

void AddNumberedVariables(CFormulaEval& eval, const float* values, size_t count, size_t firstNumber) {
    for (size_t i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "X%zu", firstNumber + i);
        eval.AddVariable(name, values[i]);
    }
}

void CFormulaEval::AddVariable(std::string_view name, float value) { variables_.push_back({std::string(name), value}); }

void CFormulaEval::Evaluate() {
    // The first variable of a name wins; its slot is its place in the list.
    const CompiledFormula compiled(formula_, [this](std::string_view name) {
        for (size_t i = 0; i < variables_.size(); ++i) {
            if (SameIgnoringCase(name, variables_[i].name)) return static_cast<int>(i);
        }
        return -1;
    });
    std::vector<float> values;
    values.reserve(variables_.size());
    for (const Variable& variable : variables_) values.push_back(variable.value);
    const std::optional<float> value = compiled.Evaluate(values.data());
    error_ = value ? 0 : 1;
    result_ = value.value_or(0.0f);
}

}  // namespace odrik
