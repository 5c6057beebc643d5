/*
 * Evaluates arithmetic text by recursive descent without building a tree: each level returns the
 * value of what it has read and leaves position_ just past it. Precedence rises from sums through
 * products and signs to powers and primaries; parentheses and function arguments start again at
 * the sum level. A failure is kept in error_ while the steps return a placeholder, so a 0 means
 * nothing until failed() has been checked. error_ is never cleared, so a parser that has failed
 * keeps reporting the same error.
 */
#include "core/Engines/MathParser.hpp"

#include "core/Engines/DecimalText.hpp"

#include <cmath>
#include <numbers>

namespace qm {

namespace {

bool oneArgument(const std::vector<double>& args) { return args.size() == 1; }

} // namespace

// position_ counts characters, not UTF-16 units. bounds_ holds the unit offset where each one
// starts plus a closing offset, so character i spans bounds_[i] to bounds_[i + 1].
MathParser::MathParser(const QString& text) : text_(text) { UnicodeText::graphemeBoundaries(text_, bounds_); }

MathParseResult MathParser::evaluate(const QString& text)
{
    MathParser parser(text);
    const MathParseResult result = parser.parseExpression();
    if (std::holds_alternative<MathParseError>(result)) {
        return result;
    }
    parser.skipWhiteSpace();
    // parseExpression stops quietly at the first character it cannot use. "2 3" yields 2 with the
    // 3 unread, and only this test turns that into an error.
    if (!parser.atEnd()) {
        return MathParseError::invalidSyntax;
    }
    return result;
}

MathParseResult MathParser::parseExpression()
{
    const double value = parseExpressionValue();
    if (error_) {
        return *error_;
    }
    return value;
}

void MathParser::skipWhiteSpace()
{
    while (!atEnd() && UnicodeText::isWhiteSpace(firstCodePoint(position_))) {
        ++position_;
    }
}

double MathParser::fail(MathParseError error)
{
    if (!error_) {
        error_ = error;
    }
    return 0;
}

bool MathParser::enter()
{
    // A pair of parentheses costs three levels (expression, unary, power), so 169 pairs around a
    // plain number reach 510 and pass, while 170 would need 513. Each extra sign costs one.
    // Failing paths return without lowering depth_, which does not matter because the error
    // already ends the parse.
    if (++depth_ > depthLimit) {
        fail(MathParseError::recursionLimitExceeded);
        return false;
    }
    return true;
}

char32_t MathParser::firstCodePoint(qsizetype character) const
{
    return UnicodeText::codePointAt(text_, bounds_[character]);
}

bool MathParser::at(char c) const
{
    if (atEnd()) {
        return false;
    }
    const qsizetype start = bounds_[position_];
    // The length test rejects a "+" that carries a combining mark: it is one character but more
    // than one unit.
    return bounds_[position_ + 1] - start == 1 && text_[start] == QLatin1Char(c);
}

QStringView MathParser::slice(qsizetype from, qsizetype to) const
{
    return QStringView(text_).sliced(bounds_[from], bounds_[to] - bounds_[from]);
}

double MathParser::parseExpressionValue()
{
    if (!enter()) {
        return 0;
    }
    const double value = parseAddSub();
    --depth_;
    return value;
}

double MathParser::parseAddSub()
{
    double left = parseMulDiv();
    while (!failed()) {
        skipWhiteSpace();
        if (at('+')) {
            ++position_;
            // Folding into left as it reads makes the operators group from the left: 10 - 4 - 3 is
            // 6 - 3 = 3.
            left += parseMulDiv();
        } else if (at('-')) {
            ++position_;
            left -= parseMulDiv();
        } else {
            break;
        }
    }
    return left;
}

double MathParser::parseMulDiv()
{
    double left = parseUnary();
    while (!failed()) {
        skipWhiteSpace();
        if (at('*')) {
            ++position_;
            left *= parseUnary();
        } else if (at('/') || at('%')) {
            const bool remainder = at('%');
            ++position_;
            const double right = parseUnary();
            // A failed operand also comes back as 0, so it must be told apart from a real zero
            // divisor first.
            if (failed()) {
                break;
            }
            if (right == 0) {
                return fail(MathParseError::divisionByZero);
            }
            // fmod accepts fractions and keeps the sign of the dividend: 5.5 % 2 is 1.5 and -7 % 3
            // is -1.
            left = remainder ? std::fmod(left, right) : left / right;
        } else {
            break;
        }
    }
    return left;
}

double MathParser::parseUnary()
{
    if (!enter()) {
        return 0;
    }
    skipWhiteSpace();
    if (atEnd()) {
        return fail(MathParseError::invalidSyntax);
    }
    double value = 0;
    if (at('+')) {
        ++position_;
        value = parseUnary();
    } else if (at('-')) {
        ++position_;
        // The sign applies to the whole power that follows, so -2^2 is -(2^2) = -4.
        value = -parseUnary();
    } else {
        value = parsePower();
    }
    --depth_;
    return value;
}

double MathParser::parsePower()
{
    if (!enter()) {
        return 0;
    }
    const double base = parsePrimary();
    if (failed()) {
        return 0;
    }
    double value = base;
    skipWhiteSpace();
    if (at('^')) {
        ++position_;
        // Reading the exponent as a unary allows a sign, as in 2^-1 = 0.5, and groups powers from
        // the right: 2^3^2 is 2^9 = 512.
        const double exponent = parseUnary();
        if (failed()) {
            return 0;
        }
        value = std::pow(base, exponent);
    }
    --depth_;
    return value;
}

double MathParser::parsePrimary()
{
    skipWhiteSpace();
    if (atEnd()) {
        return fail(MathParseError::invalidSyntax);
    }
    if (at('(')) {
        ++position_;
        const double value = parseExpressionValue();
        if (failed()) {
            return 0;
        }
        skipWhiteSpace();
        if (!at(')')) {
            return fail(MathParseError::invalidSyntax);
        }
        ++position_;
        return value;
    }
    const char32_t first = firstCodePoint(position_);
    if (at('.') || UnicodeText::isNumeric(first)) {
        return parseNumber();
    }
    if (UnicodeText::isAlphabetic(first)) {
        return parseIdentifierOrFunction();
    }
    return fail(MathParseError::invalidSyntax);
}

double MathParser::parseNumber()
{
    const qsizetype start = position_;
    bool sawPoint = false;
    while (!atEnd()) {
        if (at('.')) {
            // A second point ends the number instead of failing here: "1.2.3" reads 1.2 and leaves
            // ".3" for the caller to reject. Exponent notation is not read either, so "1e3" stops
            // after the 1.
            if (sawPoint) {
                break;
            }
            sawPoint = true;
        } else if (!UnicodeText::isNumeric(firstCodePoint(position_))) {
            break;
        }
        ++position_;
    }
    // Every numeric character is read, but only ASCII digits convert.
    const std::optional<double> value = DecimalText::parse(slice(start, position_));
    if (!value) {
        return fail(MathParseError::invalidSyntax);
    }
    return *value;
}

double MathParser::parseIdentifierOrFunction()
{
    const qsizetype start = position_;
    ++position_;
    while (!atEnd()) {
        const char32_t c = firstCodePoint(position_);
        if (!UnicodeText::isAlphabetic(c) && !UnicodeText::isNumeric(c)) {
            break;
        }
        ++position_;
    }
    const QString name = slice(start, position_).toString().toLower();
    skipWhiteSpace();
    // Without a parenthesis a name can only be a constant. With one it is always looked up as a
    // function, so "pi(1)" is an unknown identifier.
    if (!at('(')) {
        if (name == u"pi") {
            return std::numbers::pi;
        }
        if (name == u"e") {
            return std::numbers::e;
        }
        return fail(MathParseError::unknownIdentifier);
    }
    ++position_;
    skipWhiteSpace();
    std::vector<double> args;
    if (at(')')) {
        ++position_;
    } else {
        while (true) {
            // After a comma an argument must follow, so "max(1,)" fails here. Arguments are
            // evaluated before the name is looked up: an unknown function given 1/0 reports
            // divisionByZero.
            args.push_back(parseExpressionValue());
            if (failed()) {
                return 0;
            }
            skipWhiteSpace();
            if (atEnd()) {
                return fail(MathParseError::invalidSyntax);
            }
            if (at(',')) {
                ++position_;
                continue;
            }
            if (at(')')) {
                ++position_;
                break;
            }
            return fail(MathParseError::invalidSyntax);
        }
    }
    const MathParseResult result = evaluateFunction(name, args);
    if (const auto* error = std::get_if<MathParseError>(&result)) {
        return fail(*error);
    }
    return std::get<double>(result);
}

MathParseResult MathParser::evaluateFunction(const QString& name, const std::vector<double>& args)
{
    using Unary = double (*)(double);
    struct Plain {
        const char16_t* name;
        Unary apply;
    };
    static const Plain plain[] = {
        {u"abs", [](double x) { return std::fabs(x); }},    {u"sin", [](double x) { return std::sin(x); }},
        {u"cos", [](double x) { return std::cos(x); }},     {u"tan", [](double x) { return std::tan(x); }},
        {u"round", [](double x) { return std::round(x); }}, {u"floor", [](double x) { return std::floor(x); }},
        {u"ceil", [](double x) { return std::ceil(x); }},
    };
    for (const Plain& f : plain) {
        // The comparison is case-sensitive, so names must arrive in lower case, as
        // parseIdentifierOrFunction passes them.
        if (name == f.name) {
            if (!oneArgument(args)) {
                return MathParseError::invalidSyntax;
            }
            return f.apply(args[0]);
        }
    }
    if (name == u"sqrt" || name == u"log" || name == u"ln") {
        if (!oneArgument(args)) {
            return MathParseError::invalidSyntax;
        }
        const double x = args[0];
        // Written so that not-a-number fails the domain too.
        if (name == u"sqrt") {
            return x >= 0 ? MathParseResult(std::sqrt(x)) : MathParseError::invalidSyntax;
        }
        // Zero is refused here although sqrt accepts it, because its logarithm would be minus
        // infinity.
        if (!(x > 0)) {
            return MathParseError::invalidSyntax;
        }
        return name == u"log" ? std::log10(x) : std::log(x);
    }
    if (name == u"min" || name == u"max") {
        if (args.empty()) {
            return MathParseError::invalidSyntax;
        }
        const bool wantSmaller = name == u"min";
        double current = args[0];
        for (std::size_t i = 1; i < args.size(); ++i) {
            // Comparisons with not-a-number are false, so one in first place stays the result and
            // a later one is skipped.
            if (wantSmaller ? args[i] < current : args[i] > current) {
                current = args[i];
            }
        }
        return current;
    }
    return MathParseError::unknownIdentifier;
}

} // namespace qm
