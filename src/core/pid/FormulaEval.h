#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace odrik {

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

    friend class FormulaParser;
};

// Adds the variables X<firstNumber>, X<firstNumber + 1>, ... with `values`, in order: the names the
// catalogue's formulas give a PID's data bytes.
void AddNumberedVariables(CFormulaEval& eval, const float* values, size_t count, size_t firstNumber);

}  // namespace odrik
