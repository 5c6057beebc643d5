// The fit check itself: a text not laid out whole within its widget is found however the
// widget draws it.

#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"
#include "app/ui/fit/WidgetFit.hpp"
#include "support/QtPrinters.hpp"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace qm::test;

namespace {

// Far wider than the 120 pixels each case gives it, so drawn on one line it must overflow, and
// elided it must lose letters.
const QString sentence = QStringLiteral("Another program holds it, often the window manager");

// A widget of 120 × 20 that draws a text as `paint` says, and says which text of ours it
// means to show whole, if any.
class Drawing final : public QWidget, public WholeTextPainter {
public:
    Drawing(std::function<void(QPainter&, const QRect&)> paint, QString whole, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)), whole_(std::move(whole))
    {
        setFixedSize(120, 20);
    }

    QList<WholeText> wholeTexts() const override
    {
        // An empty list claims nothing, so such a case can be found only by what the widget
        // paints.
        if (whole_.isEmpty())
            return {};
        return {{whole_, font(), QRectF(rect()), false}};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint_(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> paint_;
    QString whole_;
};

} // namespace

TEST(WidgetFit, ATextNotLaidOutWholeWithinItsWidgetIsFound)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        const char* found; // part of what the check says; none when everything fits
    };
    const auto drawing = [](std::function<void(QPainter&, const QRect&)> paint, const QString& whole = {}) {
        // Both are captured by copy because the returned function runs in the loop below, when
        // these parameters, among them a temporary default for `whole`, are gone.
        return [paint, whole](QWidget* parent) -> QWidget* { return new Drawing(paint, whole, parent); };
    };
    const auto drawn = [](const QString& text) {
        // With no word-wrap flag the text breaks only at its own newlines: the long sentence stays
        // one line, and "Alt+Tab\nis refused" makes two.
        return [text](QPainter& painter, const QRect& room) { painter.drawText(room, Qt::AlignLeft, text); };
    };
    const Case cases[] = {
        {"fits", drawing(drawn(QStringLiteral("Alt+Tab"))), nullptr},
        {"past the right edge", drawing([](QPainter& painter, const QRect&) { painter.drawText(2, 14, sentence); }),
         "laid out over"},
        {"cut by the rect it is drawn in", drawing(drawn(sentence)), "laid out over"},
        {"a second line below the bottom", drawing(drawn(QStringLiteral("Alt+Tab\nis refused"))), "px down"},
        {"a text of ours elided",
         drawing(
             [](QPainter& painter, const QRect& room) {
                 // The shortened text does fit the room, so nothing runs past an edge. Only
                 // comparing what is painted with the sentence passed as `whole` can show the
                 // loss.
                 painter.drawText(room, Qt::AlignLeft,
                                  painter.fontMetrics().elidedText(sentence, Qt::ElideRight, room.width()));
             },
             sentence),
         "draws no"},
        {"a label elided at its end",
         [](QWidget* parent) -> QWidget* {
             auto* label = new QuietLabel(sentence, parent);
             label->setFixedWidth(120);
             return label;
         },
         "draws no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case owns the widget made in it, so nothing is left over for the
        // next check.
        QWidget window;
        window.resize(200, 60);
        QWidget* shown = c.make(&window);
        // At (10, 10) a widget of 120 × 20 ends at 130 × 30, well inside the 200 × 60 window, so
        // its own place gives no entry and only its text can.
        shown->move(10, 10);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList found = misfits(window);
        // The fitting case allows no entry at all, which guards against false finds; the others
        // look for one phrase and accept further entries beside it.
        if (c.found == nullptr)
            EXPECT_EQ(found, QStringList());
        else
            EXPECT_TRUE(found.join(u'\n').contains(QString::fromLatin1(c.found))) << found.join(u'\n').toStdString();
    }
}
