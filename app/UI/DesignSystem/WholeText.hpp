#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace qm {

// A text of the program's own that a painted row draws (a module's name, a section
// header, what kind of item a row holds), with the box it is drawn in. Unlike a user's
// clipboard entry or file name, which a row elides at its edge, it is meant to show
// whole: on one line, or on as many lines as the box holds when it wraps.
struct WholeText {
    QString text;
    QFont font;
    QRectF box;
    bool wraps = false;

    // Draws it in its box on one line, elided at the box's edge where it is wider (a row
    // draws a user's text so too).
    void drawElided(QPainter& painter, Qt::Alignment alignment) const;
};

// An item delegate whose rows draw texts of the program's own: those of a row, placed as
// the row paints them, so a look at a view can tell whether they show whole.
class WholeTextRows {
public:
    virtual QList<WholeText> wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;

protected:
    WholeTextRows() = default;
    WholeTextRows(const WholeTextRows&) = default;
    WholeTextRows& operator=(const WholeTextRows&) = default;
    ~WholeTextRows() = default;
};

// The same for a widget that paints texts of the program's own itself.
class WholeTextPainter {
public:
    virtual QList<WholeText> wholeTexts() const = 0;

protected:
    WholeTextPainter() = default;
    WholeTextPainter(const WholeTextPainter&) = default;
    WholeTextPainter& operator=(const WholeTextPainter&) = default;
    ~WholeTextPainter() = default;
};

} // namespace qm
