/*
 * Runs expressions through MathParser::evaluate and checks whether the result holds a double or a
 * MathParseError, and which one. Most tests are tables of text and expected outcome, looped
 * through expectValue or expectError, so a new case is usually one more row. NaN and infinity are
 * checked by hand with isnan and isinf. The depth tests build long inputs from repeated pieces,
 * and the last test drives a parser object step by step to see where it stops.
 */
#include "EngineCases.hpp"

#include "core/Engines/MathParser.hpp"

#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qm;
using engine_cases::q;
using engine_cases::repeated;

namespace {

// The text is borrowed, not copied. The depth tests pass toUtf8().constData() of a temporary,
// which lives until the end of the full expression, so the case must be used in that same
// statement and not stored for later.
struct ValueCase {
    const char* text;
    double value;
};

struct ErrorCase {
    const char* text;
    MathParseError error;
};

// Errors are printed as the enumerator's number, since the enum has no text form here. std::get
// cannot throw at that point: the double was already ruled out and a result holds one of the two.
std::string describe(const MathParseResult& r)
{
    if (const double* v = std::get_if<double>(&r)) {
        return "value " + std::to_string(*v);
    }
    return "error " + std::to_string(static_cast<int>(std::get<MathParseError>(r)));
}

// ASSERT_NE needs a void function and returns from this helper alone, so the remaining rows of a
// caller's loop still run. The text is streamed into the message because a failure is reported at
// this line, not at the table row.
void expectValue(const ValueCase& c)
{
    const MathParseResult r = MathParser::evaluate(q(c.text));
    const double* v = std::get_if<double>(&r);
    ASSERT_NE(v, nullptr) << c.text << ": " << describe(r);
    // Allows a difference of up to 4 units in the last place, which leaves room for rounding in
    // results such as ln(e). NaN never passes it, not even against NaN.
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
}

void expectError(const ErrorCase& c)
{
    const MathParseResult r = MathParser::evaluate(q(c.text));
    const MathParseError* e = std::get_if<MathParseError>(&r);
    ASSERT_NE(e, nullptr) << c.text << ": " << describe(r);
    EXPECT_EQ(*e, c.error) << c.text;
}

// Appends one closing parenthesis per level, so the opening piece must leave exactly one open:
// nested("abs(", "-1", 2) gives abs(abs(-1)).
QString nested(const char* open, const char* inner, int levels)
{
    return repeated(open, levels) + QLatin1String(inner) + repeated(")", levels);
}

constexpr auto syntax = MathParseError::invalidSyntax;
constexpr auto divZero = MathParseError::divisionByZero;
constexpr auto unknown = MathParseError::unknownIdentifier;
constexpr auto tooDeep = MathParseError::recursionLimitExceeded;

} // namespace

TEST(MathParser, PrecedenceAndAssociativity)
{
    // The rows are chosen so that wrong grouping changes the number. 2^3^2 is 2^9 = 512, where
    // grouping from the left would give 64; 10-4-3 is 3, not 9; 2*3%4 is 6%4 = 2, not 2*3 = 6.
    const ValueCase cases[] = {
        {"1+2*3", 7},         {"(1+2)*3", 9}, {"10-4-3", 3}, {"100/10/5", 2}, {"2*3%4", 2},
        {"7%3*2", 2},         {"2^3^2", 512}, {"2^3*2", 16}, {"2*3^2", 18},   {"0.1+0.2", 0.1 + 0.2},
        {" 1 +\t2\n* 3 ", 7}, {"007", 7},     {"5.", 5},     {".5", 0.5},     {"2 ^ 10 / 4", 256},
    };
    for (const auto& c : cases) {
        expectValue(c);
    }
}

TEST(MathParser, UnaryMinusBindsLooserThanPowerTighterThanProduct)
{
    // A sign applies to the whole power after it, so -2^2 is -(2^2) = -4. An exponent may carry
    // its own sign: 2^-2^2 is 2^(-(2^2)) = 1/16, while squaring -2 first would give 16.
    const ValueCase cases[] = {
        {"-2^2", -4},   {"2^-1", 0.5}, {"2*-3", -6},     {"2--3", 5},      {"--2", 2},           {"+-+2", -2},
        {"-(2)^2", -4}, {"(-2)^2", 4}, {"-2^-2", -0.25}, {"- 3 * - 3", 9}, {"2^-2^2", 1.0 / 16},
    };
    for (const auto& c : cases) {
        expectValue(c);
    }
}

TEST(MathParser, RemainderIsTruncatedLikeFmod)
{
    // The result takes the sign of the dividend. -7/3 truncates to -2, and -7 - 3*(-2) = -1; a
    // floored remainder would be 2.
    const ValueCase cases[] = {{"-7%3", -1}, {"7%-3", 1}, {"7.5%2", 1.5}, {"-7%-3", -1}, {"2%5", 2}};
    for (const auto& c : cases) {
        expectValue(c);
    }
}

TEST(MathParser, DivisorOfEitherZeroFails)
{
    // Negative zero compares equal to zero, so 1/-0 fails instead of giving minus infinity. In
    // foo(1/0) the failing argument is reported, not the unknown name.
    const ErrorCase cases[] = {
        {"1/0", divZero},  {"5%0", divZero},      {"1/(2-2)", divZero}, {"1/-0", divZero},
        {"1%-0", divZero}, {"foo(1/0)", divZero}, {"0/0", divZero},
    };
    for (const auto& c : cases) {
        expectError(c);
    }
    expectValue({"0/5", 0});
}

TEST(MathParser, SyntaxErrorsAndLeftovers)
{
    // A complete expression followed by anything but white space is an error, which rules out
    // implied products (2pi), grouped digits (1,000) and exponents (1e3). The percent sign is only
    // the remainder operator, so 50% lacks its right operand.
    const ErrorCase cases[] = {
        {"5%", syntax},  {"", syntax},      {"   ", syntax},    {"(", syntax},     {"(1", syntax},    {"1)", syntax},
        {"1+", syntax},  {"*2", syntax},    {"1 2", syntax},    {".", syntax},     {"1.2.3", syntax}, {"1e3", syntax},
        {"2pi", syntax}, {"2(3)", syntax},  {"1,000", syntax},  {"1 000", syntax}, {"5!", syntax},    {"1<2", syntax},
        {"()", syntax},  {"abs(1", syntax}, {"abs(1;", syntax}, {"foo(", syntax},  {"50%", syntax},
    };
    for (const auto& c : cases) {
        expectError(c);
    }
}

TEST(MathParser, FunctionsCheckNameThenArityThenDomain)
{
    // Names ignore case, and max and min take one argument or more. round moves halves away from
    // zero, so -2.5 becomes -3; log is base 10 and ln is the natural logarithm.
    const ValueCase values[] = {
        {"max(1,2,3)", 3}, {"min(3,1,2)", 1},   {"max(7)", 7},     {"sqrt(16)", 4},       {"abs(-3)", 3},
        {"round(2.5)", 3}, {"round(-2.5)", -3}, {"round(2.4)", 2}, {"floor(-1.5)", -2},   {"ceil(-1.5)", -1},
        {"log(1000)", 3},  {"ln(e)", 1},        {"sin(0)", 0},     {"cos(0)", 1},         {"tan(0)", 0},
        {"SQRT(4)", 2},    {"Max( 1 , 2 )", 2}, {"sqrt(0)", 0},    {"abs(-(2+3))*2", 10}, {"max(1, min(5, 2) + 1)", 3},
    };
    for (const auto& c : values) {
        expectValue(c);
    }
    // This order starts once the arguments themselves have parsed: foo( is a syntax error in the
    // table of leftovers. 10^400-10^400 is infinity minus infinity, so NaN; a domain check written
    // as x < 0 would let it through, because comparisons with NaN are false.
    const ErrorCase errors[] = {
        // name first: unknown names fail as such whatever their arguments
        {"log2(8)", unknown},
        {"foo()", unknown},
        {"foo(1,2)", unknown},
        {"pi()", unknown},
        {"e(1)", unknown},
        {"Pi (2)", unknown},
        {"sqrt 4", unknown},
        // then the number of arguments
        {"max()", syntax},
        {"max( )", syntax},
        {"sqrt(1,2)", syntax},
        {"sqrt()", syntax},
        {"abs(1,2)", syntax},
        {"max(1,)", syntax},
        {"max(1 2)", syntax},
        {"sqrt(-1,2)", syntax},
        // then the domain
        {"sqrt(-1)", syntax},
        {"log(0)", syntax},
        {"ln(-1)", syntax},
        {"log(-0)", syntax},
        {"sqrt(10^400-10^400)", syntax},
        {"ln(10^400-10^400)", syntax},
    };
    for (const auto& c : errors) {
        expectError(c);
    }
}

TEST(MathParser, MinMaxNotANumber)
{
    // A later NaN never replaces the current value; a NaN first argument stays.
    expectValue({"min(1, 10^400-10^400)", 1});
    // The 1 stays when compared with NaN, then 3 replaces it, so a NaN in the middle does not end
    // the search.
    expectValue({"max(1, 10^400-10^400, 3)", 3});
    const MathParseResult first = MathParser::evaluate(q("min(10^400-10^400, 1)"));
    ASSERT_TRUE(std::holds_alternative<double>(first));
    EXPECT_TRUE(std::isnan(std::get<double>(first)));
}

TEST(MathParser, ConstantsAndNames)
{
    expectValue({"pi", 3.141592653589793});
    expectValue({"PI", 3.141592653589793});
    expectValue({"E", 2.718281828459045});
    expectValue({"e", 2.718281828459045});
    expectValue({"2*pi", 2 * 3.141592653589793});
    // A name is read as far as it goes before it is looked up: pie is one unknown name, not pi
    // with a leftover e, and digits may continue a name, as in x1.
    expectError({"pie", unknown});
    expectError({"x", unknown});
    expectError({"x1", unknown});
    expectError({"é", unknown});
}

TEST(MathParser, OverflowIsNotAnError)
{
    const MathParseResult big = MathParser::evaluate(q("10^400"));
    ASSERT_TRUE(std::holds_alternative<double>(big));
    EXPECT_TRUE(std::isinf(std::get<double>(big)));
    const MathParseResult nan = MathParser::evaluate(q("10^400 - 10^400"));
    ASSERT_TRUE(std::holds_alternative<double>(nan));
    EXPECT_TRUE(std::isnan(std::get<double>(nan)));
    // A number too long for a double reads as infinity, too small as zero.
    const MathParseResult longNumber = MathParser::evaluate(QString(400, u'9'));
    ASSERT_TRUE(std::holds_alternative<double>(longNumber));
    EXPECT_TRUE(std::isinf(std::get<double>(longNumber)));
    // The divisor reads as infinity, and one divided by infinity is exactly 0.
    expectValue(
        {"1/99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999",
         0});
}

TEST(MathParser, UnicodeDigitsAreReadButOnlyAsciiConverts)
{
    // The kind of error tells how a character was taken: a name would give unknownIdentifier, so ٣
    // and 一 are not treated as names. A digit with a combining mark is one character and does not
    // convert either.
    const ErrorCase cases[] = {
        {"٣+1", syntax},  {"½", syntax},         {"2²", syntax},     {"²", syntax},       {"1+一", syntax},
        {"１+1", syntax}, {"2+3\u0301", syntax}, {"x²(1)", unknown}, {"3\u0301", syntax},
    };
    for (const auto& c : cases) {
        expectError(c);
    }
    // Letters followed by numeric characters make one name.
    expectError({"log²(1)", unknown});
}

TEST(MathParser, UnicodeWhiteSpace)
{
    const ValueCase values[] = {
        {"1\u00A0+\u20032", 3},
        {"1\u3000*\u2009 2", 2},
        {"\u00852+2", 4},
        {"2\u2028+\u20292", 4},
        // a character is judged by its first code point: a space with a mark is still space
        {"2 \u0301+ 3", 5},
        {"1\r\n+2", 3},
    };
    for (const auto& c : values) {
        expectValue(c);
    }
    // None of these three has the Unicode White_Space property, although they act or look like
    // separators.
    const ErrorCase errors[] = {{"1\u200B+2", syntax}, {"2\x1C+1", syntax}, {"2\u180E+1", syntax}};
    for (const auto& c : errors) {
        expectError(c);
    }
}

TEST(MathParser, DepthLimits)
{
    // k pairs of parentheses reach depth 3k + 3
    expectValue({nested("(", "1", 169).toUtf8().constData(), 1});
    // By the formula above, 169 pairs reach 510 and 170 reach 513.
    expectError({nested("(", "1", 170).toUtf8().constData(), tooDeep});
    // function arguments count like parentheses
    expectValue({nested("abs(", "-1", 168).toUtf8().constData(), 1});
    expectError({nested("abs(", "1", 170).toUtf8().constData(), tooDeep});
    // n signs reach n + 3
    expectValue({(repeated("-", 509) + u'1').toUtf8().constData(), -1});
    expectValue({(repeated("-", 508) + u'1').toUtf8().constData(), 1});
    // 509 signs reach 512 and pass, 510 reach 513 and fail, so 512 is the deepest level accepted.
    // The two passing rows differ in sign because 509 is odd and 508 is even.
    expectError({(repeated("-", 510) + u'1').toUtf8().constData(), tooDeep});
    // n carets reach 2n + 3
    expectValue({(u'1' + repeated("^1", 254)).toUtf8().constData(), 1});
    // 254 carets reach 511 and 255 reach 513, again on either side of 512.
    expectError({(u'1' + repeated("^1", 255)).toUtf8().constData(), tooDeep});
}

TEST(MathParser, DeepInputNeverExhaustsTheStack)
{
    // The deepest accepted and some far deeper inputs, on a thread with a small stack.
    const QString inputs[] = {
        nested("(", "1", 169),         nested("(", "1", 100000),      repeated("-", 200000) + u'1',
        u'1' + repeated("^1", 100000), nested("max(1,", "1", 100000), repeated("(-", 100000),
    };
    // The thread writes these two through references, so they must outlive it. They are read here
    // only after wait() has returned, which makes the reads safe from a race without a lock.
    bool done = false;
    std::vector<MathParseResult> results;
    QThread* thread = QThread::create([&] {
        for (const QString& input : inputs) {
            results.push_back(MathParser::evaluate(input));
        }
        done = true;
    });
    // Takes effect only if set before start().
    thread->setStackSize(512 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    delete thread;
    ASSERT_TRUE(done);
    EXPECT_EQ(results[0], MathParseResult(1.0));
    // Only the first input is within the limit. The last one, (-(-..., has neither an operand nor
    // closing parentheses, yet it reports the depth because the limit is hit long before the end
    // of the text.
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i], MathParseResult(tooDeep)) << i;
    }
}

TEST(MathParser, ExpressionStopsBeforeLeftover)
{
    // Unlike evaluate, parseExpression accepts text after the expression and leaves it to the
    // caller. The seven characters are counted from 0, so after the space the position is 6, at
    // the x.
    MathParser parser(q("1 + 2 x"));
    EXPECT_EQ(parser.parseExpression(), MathParseResult(3.0));
    parser.skipWhiteSpace();
    EXPECT_EQ(parser.position(), 6);
    EXPECT_EQ(parser.characterCount(), 7);
}
