/*
 * Shows a note either as an empty-state page or as a read-only text view, switched in a stacked
 * layout. A new text, palette or layout direction leads to render, which builds a fresh document,
 * adds a first slice and hands it to the view. If lines remain, a zero-interval timer adds a slice
 * per tick until the builder reports the note complete.
 */
#include "app/Modules/QuickNotes/MarkdownPreviewContent.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <QEvent>
#include <QStackedLayout>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qm {

MarkdownPreviewContent::MarkdownPreviewContent(QWidget* parent)
    : QWidget(parent)
    , stack_(new QStackedLayout(this))
    , empty_(new QuietEmptyState(QStringLiteral("doc.richtext"), QString(), QString()))
    , view_(new QTextEdit)
{
    // The empty state sits at the top, like a short stack would.
    auto* emptyPage = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(padding, padding, padding, padding);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(1);

    view_->setReadOnly(true);
    // Selectable and copied as any text, but with no caret: nothing here can be typed.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view_->setFrameShape(QFrame::NoFrame);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAutoFillBackground(false);
    view_->document()->setDocumentMargin(padding);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QuietScrollBar::install(view_);

    // The order matters: showsEmptyState and render go by index, 0 for the empty page and 1 for
    // the view.
    stack_->addWidget(emptyPage);
    stack_->addWidget(view_);
    // A zero interval fires again on each turn of the event loop, so input and painting get their
    // turn between slices.
    layingOut_.setInterval(0);
    connect(&layingOut_, &QTimer::timeout, this, [this] {
        if (builder_.proceed(slice))
            layingOut_.stop();
    });
    // Comes last, as it uses the stack's pages and may start the timer.
    render();
}

void MarkdownPreviewContent::setEmptyTexts(const QString& title, const QString& detail)
{
    empty_->setTexts(title, detail, std::nullopt);
}

bool MarkdownPreviewContent::showsEmptyState() const { return stack_->currentIndex() == 0; }

void MarkdownPreviewContent::setText(const QString& text)
{
    // Rendering replaces the document, so the same text given again would cost the reader the
    // selection.
    if (text == text_)
        return;
    text_ = text;
    render();
}

void MarkdownPreviewContent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours and direction are written into the document's formats when it is built, so a change
    // of either needs a new build.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        render();
}

void MarkdownPreviewContent::render()
{
    // Stopped before anything else, so that no tick goes on adding lines of the previous text,
    // also when the new one is blank.
    layingOut_.stop();
    if (UnicodeText::trimmed(text_).isEmpty()) {
        stack_->setCurrentIndex(0);
        view_->document()->clear();
        return;
    }
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const MarkdownPreviewDocument::Look look{
        .text = QuietAppearance::primary(palette),
        .accent = QuietPalette::accent(palette),
        .link = QuietPalette::accent(palette),
        .direction = layoutDirection(),
    };
    // Its start is in before the view first lays it out; the rest follows on later turns
    // of the event loop.
    auto* document = new QTextDocument(view_);
    // A new document has Qt's default margin; the one set in the constructor went with the first
    // document.
    document->setDocumentMargin(padding);
    builder_.begin(*document, text_, look);
    const bool whole = builder_.proceed(slice);
    view_->setDocument(document); // the previous one, also the view's, goes
    stack_->setCurrentIndex(1);
    // A note that fits in its first slice never starts the timer.
    if (!whole)
        layingOut_.start();
}

} // namespace qm
