#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace odrik {

// The slot of a variable name in the values a formula is evaluated over; -1: no such variable.
using FormulaSlots = std::function<int(std::string_view name)>;

enum class FormulaOp : uint8_t { Constant, Variable, Negate, Call, Add, Subtract, Multiply, Divide, Modulo, Power };

struct FormulaStep {
    FormulaOp op = FormulaOp::Constant;
    uint8_t function = 0;  // of a Call
    int slot = 0;          // of a Variable
    float value = 0.0f;    // of a Constant
};

// A formula parsed once into the steps that compute it, for formulas evaluated over many values
// (a PID's formula over every sample of a trip). Each evaluation does exactly the operations, in
// the same order and precision, that CFormulaEval does for the same text and variables.
class CompiledFormula {
public:
    CompiledFormula() = default;
    CompiledFormula(std::string_view formula, const FormulaSlots& slotOf);
    // Over the variables X<firstNumber> ... X<firstNumber + count - 1>, slots 0 ... count - 1.
    static CompiledFormula Numbered(std::string_view formula, size_t count, size_t firstNumber);

    // Nothing where CFormulaEval gives error() 1.
    [[nodiscard]] std::optional<float> Evaluate(const float* slots) const;
    const std::string& source() const { return source_; }

private:
    std::string source_;
    bool parsed_ = false;
    std::vector<FormulaStep> steps_;
};

// Evaluates one of the catalogue's arithmetic formulas ("(X1 * 256 + X2) / 4") over named
// variables, in single precision at every step. One object serves one evaluation: construct it
// with the text, add the variables, call Evaluate once, then read error() and result().
//
// The language: + - * / with the usual precedence, MOD (left-associative, tighter than * and /,
// and only at the start of a term), ^ (right-associative, tighter than MOD), a unary minus on a
// number, variable or function call only, parentheses, and the functions ABS ATAN COS EXP LN
// ROUND SIN SQRT SQR TRUNC NOT BOOL SGN. Names are compared without case.
class CFormulaEval {
public:
    explicit CFormulaEval(std::string_view formula) : formula_(formula) {}

    // Appends a variable; an earlier variable of the same name (any case) keeps winning.
    void AddVariable(std::string_view name, float value);

    // Parses and computes the formula. A syntax error, an unknown name, a failing operator or
    // function, or more than 100 parser stack entries give error() 1 and result() 0.
    void Evaluate();

    int error() const { return error_; }
    float result() const { return result_; }

private:
    struct Variable {
        std::string name;
        float value;
    };

    std::string formula_;
    std::vector<Variable> variables_;
    int error_ = 0;
    float result_ = 0.0f;
};

// Adds the variables X<firstNumber>, X<firstNumber + 1>, ... with `values`, in order: the names the
// catalogue's formulas give a PID's data bytes.
void AddNumberedVariables(CFormulaEval& eval, const float* values, size_t count, size_t firstNumber);

}  // namespace odrik
