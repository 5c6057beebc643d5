#pragma once

#include <QFont>
#include <QLineEdit>

#include <limits>

namespace qm {

// A line field whose placeholder shows whole. Where it is wider than the field at the
// field's font, the empty field takes a smaller size, down to a floor, rather than cut
// the placeholder short; the field asks its layout for no less than the width the
// placeholder needs at that floor. Typed text is always in the field's own font (the one
// set with setFont), and the field keeps that font's height.
class FittedPlaceholderLineEdit final : public QLineEdit {
    Q_OBJECT

public:
    // A floor for a field whose placeholder keeps the field's own size.
    static constexpr int ownSizeOnly = std::numeric_limits<int>::max();

    explicit FittedPlaceholderLineEdit(int smallestPixelSize, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The width Qt gives the placeholder in a field `width` wide.
    int placeholderRoom(int width) const;
    QFont smallestFont() const;
    void fit();

    const int smallestPixelSize_;
    QFont ownFont_;
    int ownHeight_ = 0;
    QString fittedPlaceholder_; // the placeholder fit() last saw
    bool fitting_ = false;
};

} // namespace qm
