#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;
class QPlainTextEdit;

namespace qm {

class LocalizationManager;
class QuietLabel;

// The recognised text in the result panel (420 × 290): a header with the icon, "OCR
// Text", the line and character counts, Copy and close, then the text, selectable.
class OCRResultPopoverView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{420, 290};

    // Laid out in the direction of `texts`' language, in whose words it speaks.
    OCRResultPopoverView(const QString& text, const LocalizationManager& texts, std::function<void()> onCopy,
                         std::function<void()> onClose, QWidget* parent = nullptr);

    QString text() const;
    QString countsText() const;
    QAbstractButton* copyButton() const { return copy_; }
    QAbstractButton* closeButton() const { return close_; }
    QPlainTextEdit* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuietLabel* counts_;
    QAbstractButton* copy_;
    QAbstractButton* close_;
    QPlainTextEdit* body_;
};

} // namespace qm
