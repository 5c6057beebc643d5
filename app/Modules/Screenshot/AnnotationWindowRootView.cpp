/*
 * Stacks the editor's toolbar, canvas and action bar in one column and links the action buttons to
 * the handlers its owner passes in. The toolbar and canvas share one session model, so what is
 * chosen in one reaches the other through it and not through this view. The view keeps references
 * to the model and the texts, and both must outlive it.
 */
#include "app/Modules/Screenshot/AnnotationWindowRootView.hpp"

#include "app/App/PixelSizeText.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasArea.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/AnnotationToolbar.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qm {

namespace {

// The capture's size in pixels on a faint capsule.
class SizeCapsule final : public QWidget {
public:
    // Measures with the same font that paintEvent draws with; if the two differed, the text could
    // be clipped or sit off balance.
    SizeCapsule(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        const QFontMetricsF metrics(QuietAppearance::font(11, QFont::Medium));
        // Rounds up so that no fraction of a glyph is lost, then leaves 8 px at each side and 4 px
        // above and below. Text 60.2 wide and 13.4 high gives 77 by 22.
        setFixedSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 16,
                     static_cast<int>(std::ceil(metrics.height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QuietAppearance::primaryAt(palette, 0.05));
        // A radius of half the height makes the ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setFont(QuietAppearance::font(11, QFont::Medium));
        painter.setPen(QuietAppearance::secondary(palette));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

} // namespace

AnnotationWindowRootView::AnnotationWindowRootView(AnnotationSessionModel& model, const LocalizationManager& texts,
                                                   SoftWarningToastManager& toast, Actions actions, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , texts_(texts)
    , actions_(std::move(actions))
    , toolbar_(new AnnotationToolbar(model, texts, this))
    , canvasArea_(new AnnotationCanvasArea(model, texts, toast, this))
{
    // Child widgets inherit the direction, so the rows inside are mirrored for a right-to-left
    // language.
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar_);
    column->addWidget(new QuietDivider(0.45, this));
    // Only the canvas has a stretch factor, so it takes the extra height when the window grows.
    column->addWidget(canvasArea_, 1);
    column->addWidget(new QuietDivider(0.45, this));
    // Reads model_, texts_ and actions_, which the initializer list has already set.
    column->addWidget(makeActionBar());
}

QString AnnotationWindowRootView::sizeText() const
{
    return PixelSizeText::of(model_.baseImage().size(), texts_);
}

QWidget* AnnotationWindowRootView::makeActionBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new SizeCapsule(sizeText(), bar));
    row->addStretch(1);
    // One row per button, in the order they are laid out. The last field is a pointer to a member
    // that names which handler of Actions the button runs; a null symbol means a button with words
    // only.
    const struct {
        const char* titleKey;
        const char* symbol;
        QuietButtonStyle::Variant variant;
        std::function<void()> Actions::*action;
    } buttons[] = {
        {"module.screenshot.editor.cancel", nullptr, QuietButtonStyle::Variant::ghost, &Actions::onClose},
        {"module.screenshot.ocr_text", "text.viewfinder", QuietButtonStyle::Variant::secondary, &Actions::onOCR},
        {"module.screenshot.editor.pin", "pin", QuietButtonStyle::Variant::secondary, &Actions::onPin},
        {"module.screenshot.save_png", "square.and.arrow.down", QuietButtonStyle::Variant::secondary, &Actions::onSave},
        {"module.screenshot.copy", "doc.on.doc", QuietButtonStyle::Variant::primary, &Actions::onCopy},
    };
    for (const auto& b : buttons) {
        auto* button = new QuietButton(b.variant, texts_.string(QString::fromLatin1(b.titleKey)), bar);
        if (b.symbol) {
            button->setSymbol(QString::fromLatin1(b.symbol), 12);
        }
        const std::function<void()>& action = actions_.*(b.action);
        // The capture copies the handler although action is a reference, so a later change to
        // actions_ would not reach the button. The test is needed because calling an empty
        // std::function throws; a handler left unset makes the click do nothing.
        connect(button, &QAbstractButton::clicked, this, [action] {
            if (action) {
                action();
            }
        });
        row->addWidget(button);
        actionButtons_.append(button);
    }
    return bar;
}

// Compares the whole title as displayed, so the caller must pass it in the language the view was
// built with; any other text gives null.
QAbstractButton* AnnotationWindowRootView::actionButton(const QString& title) const
{
    for (QAbstractButton* button : actionButtons_) {
        if (button->text() == title) {
            return button;
        }
    }
    return nullptr;
}

} // namespace qm
