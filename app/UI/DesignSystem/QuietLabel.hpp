#pragma once

#include "app/UI/DesignSystem/WrappedText.hpp"

#include <QPalette>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

// A text in one of the system's type styles: a font by pixel size and a colour that is
// worked out from the window's palette on every paint, so it follows light and dark at
// once. One line is truncated with an ellipsis; wrapped text breaks between words
// (`WrappedText`), asks for the width of its widest word at least, and may be capped in
// lines.
// The text reads in the UI's direction, every line of it, unless it keeps its own.
class QuietLabel : public QWidget {
    Q_OBJECT

public:
    using ColorFunction = std::function<QColor(const QPalette&)>;

    explicit QuietLabel(const QString& text = {}, QWidget* parent = nullptr);
    QuietLabel(const QString& text, double pixelSize, QFont::Weight weight, ColorFunction color,
               QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setColor(ColorFunction color);
    void setStrikeOut(bool strikeOut);
    // Wrapped text, at most `maxLines` lines (0 = no cap).
    void setWordWrap(bool wrap, int maxLines = 0);
    // Where a single line that does not fit loses its letters (default: at the end).
    void setElideMode(Qt::TextElideMode mode)
    {
        elideMode_ = mode;
        update();
    }
    // The text reads in its own direction, that of its first letter, rather than the UI's:
    // for what the user or another program wrote (a title, a path, a shortcut) and for
    // readouts written the same in every language. It still stands on the UI's side.
    void setOwnDirection(bool own);
    // The direction the text's lines are laid out in.
    Qt::LayoutDirection textDirection() const;
    // Qt::AlignLeading (default), Qt::AlignHCenter or Qt::AlignTrailing.
    void setAlignment(Qt::Alignment alignment);
    // Wrapped text is laid out no wider than this.
    void setMaximumTextWidth(int width);
    int maximumTextWidth() const { return maxTextWidth_; }
    // The colour this label paints with now.
    QColor currentColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrap_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList wrappedLines(int width) const;
    const WrappedText& wrapped() const;
    void forgetLayout();

    QString text_;
    ColorFunction color_;
    bool wrap_ = false;
    bool ownDirection_ = false;
    int maxLines_ = 0;
    int maxTextWidth_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeading;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
    // The last layout, kept while text, font and wrap hold: a layout pass asks for the
    // lines at the same width several times, and a long text costs each time.
    mutable int advance_ = -1;
    mutable std::optional<WrappedText> wrapped_;
};

} // namespace qm
