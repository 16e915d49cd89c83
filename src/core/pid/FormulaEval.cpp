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

}  // namespace

// A recursive-descent parser over the formula's grammar that keeps count of the entries the
// grammar's shift-reduce parse would hold, so that the stack limit cuts off exactly the same
// formulas. Every parse function receives `base`, the entries below the phrase it parses; a
// phrase, once reduced, takes one entry. The first failure ends the evaluation.
class FormulaParser {
public:
    explicit FormulaParser(const CFormulaEval& eval) : eval_(eval), text_(eval.formula_) {}

    bool Run(float& value) {
        Next();
        return Expr(1, value) && token_.kind == TokenKind::End;  // 1: the start entry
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
        for (const auto& variable : eval_.variables_) {
            if (SameIgnoringCase(name, variable.name)) {
                token_.kind = TokenKind::Number;
                token_.value = variable.value;
                return;
            }
        }
        token_.kind = TokenKind::Invalid;
    }

    // Consumes the current token, which makes `entries` stack entries.
    bool Shift(int entries) {
        if (entries > kMaxStackEntries) return false;
        Next();
        return true;
    }

    bool Expect(TokenKind kind, int entries) { return token_.kind == kind && Shift(entries); }

    // A left-associative phrase: `first`, then any number of (operator, `next`) pairs, each
    // combined into `value` by `combine(operator, value, right)`, which may fail.
    template <typename Combine>
    bool LeftChain(int base, float& value, bool (FormulaParser::*first)(int, float&),
                   bool (FormulaParser::*next)(int, float&), std::initializer_list<TokenKind> operators,
                   Combine combine) {
        if (!(this->*first)(base, value)) return false;
        while (std::find(operators.begin(), operators.end(), token_.kind) != operators.end()) {
            const TokenKind op = token_.kind;
            float right = 0.0f;
            if (!Shift(base + 2) || !(this->*next)(base + 2, right) || !combine(op, value, right)) return false;
        }
        return true;
    }

    // expr -> expr + term | expr - term | term
    bool Expr(int base, float& value) {
        return LeftChain(base, value, &FormulaParser::Term, &FormulaParser::Term, {TokenKind::Plus, TokenKind::Minus},
                         [](TokenKind op, float& left, float right) {
                             left = op == TokenKind::Plus ? left + right : left - right;
                             return true;
                         });
    }

    // term -> term * power | term / power | modchain
    bool Term(int base, float& value) {
        return LeftChain(base, value, &FormulaParser::ModChain, &FormulaParser::Power,
                         {TokenKind::Star, TokenKind::Slash}, [](TokenKind op, float& left, float right) {
                             if (op == TokenKind::Star) {
                                 left = left * right;
                                 return true;
                             }
                             if (std::fabs(static_cast<double>(right)) < kSmallestDivisor) return false;
                             left = left / right;
                             return true;
                         });
    }

    // modchain -> modchain MOD power | power
    bool ModChain(int base, float& value) {
        return LeftChain(base, value, &FormulaParser::Power, &FormulaParser::Power, {TokenKind::Mod},
                         [](TokenKind, float& left, float right) { return Modulo(left, right, left); });
    }

    // power -> unary ^ power | unary
    bool Power(int base, float& value) {
        if (!Unary(base, value)) return false;
        if (token_.kind != TokenKind::Caret) return true;
        float exponent = 0.0f;
        if (!Shift(base + 2) || !Power(base + 2, exponent)) return false;
        if (value < 0.0f) return false;
        const float logBase = static_cast<float>(std::log(static_cast<double>(value)));
        const double product = static_cast<double>(logBase) * exponent;
        if (product < -kExponentLimit || product > kExponentLimit) return false;
        value = static_cast<float>(std::exp(product));
        return true;
    }

    // unary -> - operand | primary;  operand -> number | function ( expr )
    bool Unary(int base, float& value) {
        if (token_.kind != TokenKind::Minus) return Primary(base, value);
        if (!Shift(base + 1)) return false;
        if (token_.kind == TokenKind::Number) {
            value = -token_.value;
            return Shift(base + 2);
        }
        if (token_.kind != TokenKind::Function || !Call(base + 1, value)) return false;
        value = -value;
        return true;
    }

    // primary -> number | ( expr ) | function ( expr )
    bool Primary(int base, float& value) {
        switch (token_.kind) {
            case TokenKind::Number: value = token_.value; return Shift(base + 1);
            case TokenKind::Open: return Shift(base + 1) && Expr(base + 1, value) && Expect(TokenKind::Close, base + 3);
            case TokenKind::Function: return Call(base, value);
            default: return false;
        }
    }

    bool Call(int base, float& value) {
        const Function function = token_.function;
        float argument = 0.0f;
        return Shift(base + 1) && Expect(TokenKind::Open, base + 2) && Expr(base + 2, argument) &&
               Expect(TokenKind::Close, base + 4) && Apply(function, argument, value);
    }

    static bool Modulo(float a, float b, float& value) {
        if (std::fabs(static_cast<double>(b)) < kSmallestDivisor) return false;
        const double dividend = Nearest(a);
        const double divisor = Nearest(b);
        const auto inRange = [](double x) { return x >= -2147483648.0 && x <= 2147483647.0; };  // NaN: false
        if (divisor == 0.0 || !inRange(dividend) || !inRange(divisor)) return false;
        value = static_cast<float>(static_cast<int64_t>(dividend) % static_cast<int64_t>(divisor));
        return true;
    }

    static bool Apply(Function function, float x, float& value) {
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

    const CFormulaEval& eval_;
    std::string_view text_;
    size_t position_ = 0;
    Token token_;
};

void AddNumberedVariables(CFormulaEval& eval, const float* values, size_t count, size_t firstNumber) {
    for (size_t i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "X%zu", firstNumber + i);
        eval.AddVariable(name, values[i]);
    }
}

void CFormulaEval::AddVariable(std::string_view name, float value) { variables_.push_back({std::string(name), value}); }

void CFormulaEval::Evaluate() {
    float value = 0.0f;
    const bool done = FormulaParser(*this).Run(value);
    error_ = done ? 0 : 1;
    result_ = done ? value : 0.0f;
}

}  // namespace odrik
