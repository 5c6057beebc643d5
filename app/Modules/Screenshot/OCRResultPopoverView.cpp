/*
 * Builds the panel that shows recognised text: a header row with icon, titles and two buttons
 * above a scrolling, selectable text on its own card. Everything is filled in once by the
 * constructor, the counts being worked out from the same text the body shows. The view neither
 * copies nor closes anything itself; the buttons pass their clicks to the two callbacks given by
 * the caller. Both the panel and the card draw their own rounded outlines.
 */
#include "app/Modules/Screenshot/OCRResultPopoverView.hpp"

#include "app/Modules/Screenshot/RecognizedText.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qm {

namespace {

// The body's card: the text on the card surface inside a hairline.
class BodyCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        painter.setBrush(QuietPalette::cardSurface(palette));
        painter.setPen(QPen(QuietPalette::hairlineBorder(palette), 1));
        // A one-pixel pen runs along the middle of its path, so moving the path in by half a pixel
        // keeps the line whole and sharp inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

OCRResultPopoverView::OCRResultPopoverView(const QString& text, const LocalizationManager& texts,
                                           std::function<void()> onCopy, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
{
    // Set before the layouts are filled; a right-to-left language mirrors the header, icon and
    // buttons changing sides.
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(panelSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* icon = new SymbolView(QStringLiteral("text.viewfinder"), 14, &QuietPalette::accent, this);
    icon->setTile(QSize(30, 30), 8, QuietAppearance::colorOf(&QuietPalette::accent, 0.14));
    header->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(new QuietLabel(texts.string(QStringLiteral("module.screenshot.ocr_text")), 13.5, QFont::DemiBold,
                                     &QuietAppearance::primary, this));
    // Worked out once from the text passed in; nothing updates it afterwards.
    counts_ =
        new QuietLabel(RecognizedText::countsLine(text, texts), 11, QFont::Normal, &QuietAppearance::secondary, this);
    // Longer in other languages: on two lines beside the buttons, the text below giving
    // up a line.
    counts_->setWordWrap(true);
    titles->addWidget(counts_);
    // The stretch gives the titles the width that icon and buttons leave over, and the counts wrap
    // within it.
    header->addLayout(titles, 1);
    auto* copy = new QuietButton(QuietButtonStyle::Variant::secondary,
                                 texts.string(QStringLiteral("module.screenshot.copy")), this);
    copy->setSymbol(QStringLiteral("doc.on.doc"), 12);
    copy_ = copy;
    auto* close = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), this);
    close->setSymbol(QStringLiteral("xmark"), 11.5);
    close->setLabelFrame(QSize(24 - 16, 24 - 8));
    close->setToolTip(texts.string(QStringLiteral("module.screenshot.ocr.close")));
    close_ = close;
    header->addWidget(copy_);
    header->addWidget(close_);
    column->addLayout(header);

    auto* card = new BodyCard(this);
    auto* cardLayout = new QVBoxLayout(card);
    // One pixel all round keeps the text view off the card's hairline.
    cardLayout->setContentsMargins(1, 1, 1, 1);
    body_ = new QPlainTextEdit(card);
    body_->setReadOnly(true);
    // Read-only text can still be selected with mouse or keyboard, so a part of it can be copied
    // without the Copy button.
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body_->setFrameShape(QFrame::NoFrame);
    // The viewport would otherwise fill its own background over the card's surface.
    body_->viewport()->setAutoFillBackground(false);
    body_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; padding: 10px; }"));
    body_->setFont(QuietAppearance::font(12.5));
    // Shown for short texts too, so the width the text wraps at does not depend on its length.
    body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body_->setPlainText(text);
    cardLayout->addWidget(body_);
    column->addWidget(card, 1);

    // The callback moves into the connection and lives as long as it does; an empty one makes the
    // button do nothing.
    connect(copy_, &QAbstractButton::clicked, this, [onCopy = std::move(onCopy)] {
        if (onCopy) {
            onCopy();
        }
    });
    connect(close_, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) {
            onClose();
        }
    });
}

// Read back from the text view's document, so line breaks come as plain newlines whatever the
// source used.
QString OCRResultPopoverView::text() const { return body_->toPlainText(); }

QString OCRResultPopoverView::countsText() const { return counts_->text(); }

// Draws the outline alone; without a brush the panel's background is left as it is.
void OCRResultPopoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QuietPalette::hairlineBorder(QuietAppearance::appearancePalette(this)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace qm
