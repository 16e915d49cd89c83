#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/pid/FormulaEval.h"

namespace odrik {
namespace {

using Variables = std::vector<std::pair<std::string, float>>;

std::optional<float> Evaluated(const std::string& formula, const Variables& variables = {}) {
    CFormulaEval eval(formula);
    for (const auto& [name, value] : variables) eval.AddVariable(name, value);
    eval.Evaluate();
    if (eval.error() != 0) {
        EXPECT_EQ(eval.result(), 0.0f) << formula;  // a failure always reads 0
        return std::nullopt;
    }
    EXPECT_EQ(eval.error(), 0) << formula;
    return eval.result();
}

std::string Nested(int pairs, const std::string& inner) {
    return std::string(static_cast<size_t>(pairs), '(') + inner + std::string(static_cast<size_t>(pairs), ')');
}

struct Case {
    std::string formula;
    Variables variables;
    std::optional<float> expected;  // nothing: the evaluation fails
};

TEST(FormulaEval, EveryOutcomeOfTheLanguage) {
    const Variables x12 = {{"X1", 12.0f}, {"X2", 128.0f}};
    const std::vector<Case> cases = {
        {"(X1 * 256 + X2) / 4", x12, 800.0f},
        {"X1 - 40", {{"X1", 0.0f}}, -40.0f},
        {"x1-40", {{"X1", 0.0f}}, -40.0f},
        {"", {}, std::nullopt},
        {"   ", {}, std::nullopt},
        {"X3", {{"X1", 1.0f}, {"X2", 2.0f}}, std::nullopt},
        {"2 * 5 MOD 3", {}, std::nullopt},
        {"(2 * 5) MOD 3", {}, 1.0f},
        {"5 MOD 3 * 2", {}, 4.0f},
        {"2 * (5 MOD 3)", {}, 4.0f},
        {"7 MOD 2.6", {}, 1.0f},
        {"5 MOD 0.2", {}, std::nullopt},
        {"-7 MOD 3", {}, -1.0f},
        {"7 mod -3", {}, 1.0f},
        {"2 ^ 3 ^ 2", {}, 512.0f},
        {"-2 ^ 2", {}, std::nullopt},
        {"2 ^ -1", {}, 0.5f},
        {"0 ^ 2", {}, std::nullopt},
        {"0 ^ -2", {}, std::nullopt},
        {"1 / 0", {}, std::nullopt},
        {"1 / 0.0000001", {}, std::nullopt},
        {"1 / 0.00001", {}, 100000.0f},
        {"ROUND(2.5)", {}, 2.0f},
        {"ROUND(2.51)", {}, 3.0f},
        {"ROUND(-2.5)", {}, -3.0f},
        {"ROUND(2000000000)", {}, std::nullopt},
        {"TRUNC(-2.7)", {}, -2.0f},
        {"SGN(-5)", {}, 0.0f},
        {"SGN(0.5)", {}, 1.0f},
        {"NOT(0.0005)", {}, 1.0f},
        {"NOT(2)", {}, 0.0f},
        {"BOOL(0.001)", {}, 1.0f},
        {"BOOL(0)", {}, 0.0f},
        {"SQR(9)", {}, 3.0f},
        {"sqrt(16)", {}, 4.0f},
        {"LN(0)", {}, std::nullopt},
        {"SQRT(-1)", {}, std::nullopt},
        {"EXP(100000)", {}, std::nullopt},
        {"ABS(-3) + COS(0) + SIN(0) + ATAN(0)", {}, 4.0f},
        {"-(X1)", {{"X1", 3.0f}}, std::nullopt},
        {"-ABS(X1)", {{"X1", 3.0f}}, -3.0f},
        {"0 - (X1)", {{"X1", 3.0f}}, -3.0f},
        {"-1 * (X1)", {{"X1", 3.0f}}, -3.0f},
        {"2 * -3", {}, -6.0f},
        {"2 - -3", {}, 5.0f},
        {"--3", {}, std::nullopt},
        {"+5", {}, std::nullopt},
        {"2X1", {{"X1", 3.0f}}, std::nullopt},
        {"1.5E2", {}, 150.0f},
        {"1e-2", {}, 0.01f},
        {"1E00001", {}, std::nullopt},  // a fifth exponent digit starts a second number
        {"1.2.3", {}, std::nullopt},
        {"X1 * .5", {{"X1", 3.0f}}, 1.5f},
        {".5", {}, 0.5f},
        {".", {}, 0.0f},
        {"ABS1", {{"ABS1", 4.0f}}, 4.0f},
        {"ABS", {}, std::nullopt},  // a function name without its argument
        {"ABS 3", {}, std::nullopt},
        {"(1 + 2", {}, std::nullopt},
        {"1 + 2)", {}, std::nullopt},
        {"1 +", {}, std::nullopt},
        {"1\t+ 2", {}, std::nullopt},  // only blanks separate tokens
        {"1 + 2 !", {}, std::nullopt},
        {"_X1", {{"_X1", 1.0f}}, std::nullopt},
        {"1 + X_1", {{"X_1", 2.0f}}, 3.0f},
        {"1E39", {}, INFINITY},  // beyond the float range: infinite, not a failure
        {Nested(97, "1"), {}, 1.0f},
        {Nested(98, "1"), {}, std::nullopt},  // the closing ')' would be the 101st stack entry
        {Nested(99, "1"), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> got = Evaluated(c.formula, c.variables);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.formula << "'";
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.expected) << "'" << c.formula << "'";
        }
    }
}

TEST(FormulaEval, ExponentialOverflowIsInfiniteAndSqrOfANegativeIsNotANumber) {
    EXPECT_EQ(Evaluated("EXP(100)"), INFINITY);
    const std::optional<float> sqr = Evaluated("SQR(-1)");
    ASSERT_TRUE(sqr);
    EXPECT_TRUE(std::isnan(*sqr));
}

TEST(FormulaEval, EveryStepIsSinglePrecision) {
    // 0.1 is not exact in a float; in double precision the sum would print differently.
    EXPECT_EQ(Evaluated("0.1 + 0.2"), 0.1f + 0.2f);
    // 16777217 is no float: the literal already rounds to 16777216.
    EXPECT_EQ(Evaluated("16777217 - 16777216"), 0.0f);
    EXPECT_EQ(Evaluated("X1 * 256 + X2", {{"X1", 255.0f}, {"X2", 255.0f}}), 65535.0f);
}

TEST(FormulaEval, VariablesAreFoundWithoutCaseAndTheFirstAddedWins) {
    EXPECT_EQ(Evaluated("speed * 2", {{"Speed", 3.0f}, {"SPEED", 10.0f}}), 6.0f);
    EXPECT_EQ(Evaluated("X10 - X1", {{"X1", 1.0f}, {"X10", 10.0f}}), 9.0f);  // whole names are compared
    EXPECT_FALSE(Evaluated("mod", {{"MOD", 1.0f}}));                         // MOD is never a variable
    EXPECT_FALSE(Evaluated("SIN", {{"SIN", 1.0f}}));
}

// A formula compiled over numbered variables finds the names AddNumberedVariables gives, and no
// other, and fails where the evaluator fails.
TEST(CompiledFormula, NumberedVariablesAsTheEvaluatorNamesThem) {
    const float values[] = {3.0f, 5.0f};
    const std::vector<std::pair<std::string, std::optional<float>>> cases = {
        {"x4 * 2 + X5", 11.0f},  // names without case
        {"X04", std::nullopt},   // X4 is no X04
        {"X3", std::nullopt},    // before the first
        {"X6", std::nullopt},    // after the last
        {"X", std::nullopt},       {"X4 / (X5 - 5)", std::nullopt},
        {"-X4 ^ 2", std::nullopt},  // a negative base
        {"-(X4)", std::nullopt},    // the unary minus takes no parenthesis
        {"-SQRT(X4 * 3)", -3.0f},  {"X5 MOD X4", 2.0f},
    };
    for (const auto& [formula, expected] : cases) {
        CFormulaEval eval(formula);
        AddNumberedVariables(eval, values, 2, 4);
        eval.Evaluate();
        const std::optional<float> evaluated = eval.error() == 0 ? std::optional<float>(eval.result()) : std::nullopt;
        EXPECT_EQ(evaluated, expected) << formula;
        EXPECT_EQ(CompiledFormula::Numbered(formula, 2, 4).Evaluate(values), expected) << formula;
    }
}

TEST(FormulaEval, ModRejectsOperandsOutsideTheIntegerRange) {
    EXPECT_FALSE(Evaluated("3000000000 MOD 7"));
    EXPECT_FALSE(Evaluated("7 MOD 3000000000"));
    EXPECT_EQ(Evaluated("-2147483648 MOD -1"), 0.0f);  // the one quotient that overflows 32 bits
}

}  // namespace
}  // namespace odrik
