#pragma once

#include "core/Engines/UnicodeText.hpp"

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace qm {

enum class MathParseError : std::uint8_t {
    invalidSyntax,
    divisionByZero,
    unknownIdentifier,
    recursionLimitExceeded,
};

using MathParseResult = std::variant<double, MathParseError>;

// Recursive-descent evaluator of one arithmetic expression; computes while it reads.
// Works on user-perceived characters, each judged by its first code point. Nesting is
// bounded (depthLimit), so no input can exhaust the stack.
class MathParser {
public:
    static constexpr int depthLimit = 512;

    explicit MathParser(const QString& text);

    // The whole text as one expression; trailing white space is fine, anything else
    // left over is invalidSyntax.
    static MathParseResult evaluate(const QString& text);

    // One expression from the current position.
    MathParseResult parseExpression();
    void skipWhiteSpace();
    qsizetype position() const { return position_; }
    qsizetype characterCount() const { return bounds_.size() - 1; }

    // A named function over evaluated arguments: name, then arity, then domain.
    static MathParseResult evaluateFunction(const QString& name, const std::vector<double>& args);

private:
    // The parse steps return a value and record the first failure in error_; after a
    // failure every caller returns at once.
    double parseExpressionValue();
    double parseAddSub();
    double parseMulDiv();
    double parseUnary();
    double parsePower();
    double parsePrimary();
    double parseNumber();
    double parseIdentifierOrFunction();

    double fail(MathParseError error);
    bool failed() const { return error_.has_value(); }
    bool enter();
    bool atEnd() const { return position_ >= characterCount(); }
    char32_t firstCodePoint(qsizetype character) const;
    // True when the character at position_ is exactly the ASCII character c.
    bool at(char c) const;
    QStringView slice(qsizetype from, qsizetype to) const;

    QString text_;
    UnicodeText::Boundaries bounds_;
    qsizetype position_ = 0;
    int depth_ = 0;
    std::optional<MathParseError> error_;
};

} // namespace qm
