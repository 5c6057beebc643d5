// Typed text starts at the window's reading edge, whatever its script, and follows the
// window when its language turns it the other way round; a field centred on purpose stays
// centred.

#include "app/App/TextFieldReadingEdge.hpp"
#include "app/ui/support/DrawnText.hpp"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace qm::test;

namespace {

// Where the middle of a run of `text` stands, as a share of `width` (0 the left edge, 1
// the right); below 0 when none is drawn.
double shareAcross(const QList<DrawnText>& drawn, const QString& text, int width)
{
    const DrawnText run = runHolding(drawn, text);
    return run.text.isEmpty() ? -1 : run.box.center().x() / width;
}

// A field in `window`, and where it draws a text typed into it.
using Typed = std::function<double(const QString& text)>;
using Make = std::function<std::pair<QWidget*, Typed>(QWidget* window)>;

std::pair<QWidget*, Typed> lineField(QWidget* window, Qt::Alignment alignment)
{
    auto* field = new QLineEdit(window);
    if (alignment != Qt::Alignment())
        field->setAlignment(alignment);
    return {field, [field](const QString& text) {
                field->setText(text);
                return shareAcross(textDrawnBy(*field, false), text, field->width());
            }};
}

std::pair<QWidget*, Typed> multiLineField(QWidget* window)
{
    auto* field = new QPlainTextEdit(window);
    return {field, [field](const QString& text) {
                field->setPlainText(text);
                return shareAcross(textDrawnBy(*field->viewport(), false), text, field->viewport()->width());
            }};
}

} // namespace

TEST(TextFieldReadingEdge, TypedTextStartsAtTheReadingEdgeAndFollowsTheWindowsDirection)
{
    struct Case {
        const char* name;
        Make make;
        bool centred;
    };
    const Case cases[] = {
        {"a line field", [](QWidget* window) { return lineField(window, {}); }, false},
        {"a multi-line field", &multiLineField, false},
        {"a centred line field", [](QWidget* window) { return lineField(window, Qt::AlignCenter); }, true},
    };
    const TextFieldReadingEdge readingEdge;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto [field, typed] = c.make(&window);
        field->setGeometry(0, 0, 400, 60);
        window.resize(400, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // As shown first, then as the language turns the window round and back.
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight, Qt::RightToLeft}) {
            window.setLayoutDirection(direction);
            for (const QString& text : {QStringLiteral("Quill"), QStringLiteral("مرحبا")}) {
                SCOPED_TRACE(text.toStdString() + (direction == Qt::RightToLeft ? " right to left" : " left to right"));
                const double at = typed(text);
                ASSERT_GE(at, 0) << "not drawn";
                if (c.centred) {
                    EXPECT_NEAR(at, 0.5, 0.1);
                } else if (direction == Qt::RightToLeft) {
                    EXPECT_GT(at, 0.75);
                } else {
                    EXPECT_LT(at, 0.25);
                }
            }
        }
    }
}
