#include "app/ui/fit/DrawnTextFit.hpp"

#include <QHash>

namespace qm::test {

namespace {

// Fractions of a pixel come from the advances; a pixel more is no letter cut.
constexpr qreal slack = 1;

// A letter that shows when drawn: spaces, format marks (bidi isolates, soft hyphens) and
// the mnemonic marks of buttons ("&Save") are not.
bool visibleLetter(QChar c) { return !c.isSpace() && c.category() != QChar::Other_Format && c != u'&'; }

QString span(qreal from, qreal to) { return QStringLiteral("%1…%2").arg(from, 0, 'f', 1).arg(to, 0, 'f', 1); }

// Why a run does not show whole where it may lie, if it does not. A line stands beyond the
// height when more than a quarter of its font's height does: the ascent of a font runs
// above its tallest letters.
QString runMisfit(const DrawnText& run, const TextRoom& room)
{
    const QRectF mayLie = room.scrollsVertically
        ? QRectF(room.rect.left(), run.box.top(), room.rect.width(), run.box.height())
        : room.rect;
    const QRectF shown = run.shown.intersected(mayLie);
    if (run.box.left() < shown.left() - slack || run.box.right() > shown.right() + slack)
        return QStringLiteral("\"%1\" laid out over %2 px across, shown over %3")
            .arg(run.text, span(run.box.left(), run.box.right()), span(shown.left(), shown.right()));
    const qreal overhang = run.box.height() / 4;
    if (run.box.top() < shown.top() - overhang || run.box.bottom() > shown.bottom() + overhang)
        return QStringLiteral("\"%1\" laid out over %2 px down, shown over %3")
            .arg(run.text, span(run.box.top(), run.box.bottom()), span(shown.top(), shown.bottom()));
    return {};
}

} // namespace

QStringList runsOutside(const QList<DrawnText>& drawn, const TextRoom& room)
{
    QStringList found;
    for (const DrawnText& run : drawn)
        if (const QString misfit = runMisfit(run, room); !misfit.isEmpty())
            found << misfit;
    return found;
}

QString lettersNotDrawn(const QString& text, const QList<DrawnText>& drawn)
{
    QHash<QChar, int> wanted;
    for (const QChar c : text)
        if (visibleLetter(c))
            ++wanted[c];
    for (const DrawnText& run : drawn)
        for (const QChar c : run.text)
            if (auto it = wanted.find(c); it != wanted.end() && it.value() > 0)
                --it.value();
    QString missing;
    for (const QChar c : text)
        if (auto it = wanted.find(c); it != wanted.end() && it.value() > 0) {
            missing += c;
            --it.value();
        }
    return missing;
}

QStringList drawnWholeTextMisfits(const QList<DrawnText>& drawn, const QList<WholeText>& texts)
{
    QStringList found;
    for (const WholeText& text : texts) {
        QList<DrawnText> inBox;
        for (const DrawnText& run : drawn)
            if (text.box.contains(run.box.center()))
                inBox << run;
        QStringList misfits = runsOutside(inBox, {text.box});
        if (const QString missing = lettersNotDrawn(text.text, inBox); !missing.isEmpty())
            misfits << QStringLiteral("draws no \"%1\" of it in its box").arg(missing);
        for (const QString& misfit : misfits)
            found << QStringLiteral("\"%1\": %2").arg(text.text, misfit);
    }
    return found;
}

} // namespace qm::test
