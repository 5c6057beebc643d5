/*
 * Builds the scratchpad's widgets once, then keeps them in step with the notes store. What the
 * user does goes out as a call to the store or the runtime, and the view changes when the store's
 * signals run refreshPage, refreshMode or refreshPlaceholder. Typing makes the same round trip, so
 * two flags tell the editor's own change from text the store puts into the editor. applyTexts does
 * the first fill and runs again at each language change; it needs the header, content and footer
 * to be built already.
 */
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"

#include "app/App/LimitedPlainTextEdit.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/Modules/QuickNotes/MarkdownPreviewContent.hpp"
#include "app/Modules/QuickNotes/NoteColor.hpp"
#include "app/Modules/QuickNotes/NoteDotButton.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesStore.hpp"
#include "app/Modules/QuickNotes/ScratchpadOneThingRow.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "core/Engines/UnicodeText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qm {

namespace {

// One frame for the three header buttons, whose symbols differ in size (11.5 to 12.5), so that
// they take equal room.
constexpr int headerButtonFrame = 26;

// The tip may be empty: buildHeader passes none, and applyTexts and refreshMode set it later in
// the current language.
QuietButton* headerButton(const QString& symbol, double size, const QString& tip, QWidget* parent)
{
    auto* button = new QuietButton(QuietButtonStyle::Variant::ghost, {}, parent);
    button->setSymbol(symbol, size);
    button->setLabelFrame(QSize(headerButtonFrame, headerButtonFrame));
    button->setToolTip(tip);
    // A click leaves the keyboard focus where it was, so typing can go on in the editor after Copy
    // All.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The runtime must have its store by now, since store() dereferences the pointer and the reference
// is kept for the view's whole life.
QuickNotesScratchpadView::QuickNotesScratchpadView(QuickNotesModuleRuntime& runtime, QWidget* parent)
    : QWidget(parent), runtime_(runtime), store_(runtime.store())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new QuietDivider(0.45, this));
    // The only part with a stretch: a taller panel gives its extra height to the page, not to the
    // header or footer.
    column->addWidget(buildContent(), 1);
    column->addWidget(new QuietDivider(0.45, this));
    column->addWidget(buildFooter());

    // Connected after the build, which sets editor_, and before the first fill, whose textChanged
    // is held off by fillingEditor_.
    connect(editor_, &QPlainTextEdit::textChanged, this, &QuickNotesScratchpadView::editorChanged);
    connect(&store_, &QuickNotesStore::pagesChanged, this, &QuickNotesScratchpadView::refreshPage);
    connect(&store_, &QuickNotesStore::selectedDotIndexChanged, this, &QuickNotesScratchpadView::refreshPage);
    connect(&store_, &QuickNotesStore::isMarkdownPreviewChanged, this, &QuickNotesScratchpadView::refreshMode);
    connect(&store_, &QuickNotesStore::isUnsavedChanged, this, &QuickNotesScratchpadView::refreshPlaceholder);
    connect(&runtime_.context().localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &QuickNotesScratchpadView::applyTexts);
    applyTexts();
}

// Leaves the dot row empty. The first refreshPage finds that the store's pages differ from the
// empty dotIndexes_ and has rebuildDots fill it.
QWidget* QuickNotesScratchpadView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    dotRow_ = new QWidget(header);
    auto* dots = new QHBoxLayout(dotRow_);
    dots->setContentsMargins(0, 0, 0, 0);
    dots->setSpacing(8);
    row->addWidget(dotRow_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    previewToggle_ = headerButton(QStringLiteral("eye"), 12.5, QString(), header);
    copyAll_ = headerButton(QStringLiteral("doc.on.doc"), 12, QString(), header);
    close_ = headerButton(QStringLiteral("xmark"), 11.5, QString(), header);
    for (QuietButton* button : {previewToggle_, copyAll_, close_})
        row->addWidget(button, 0, Qt::AlignVCenter);

    // Only the store's flag is turned over here; the button's look and the page on show follow
    // from isMarkdownPreviewChanged through refreshMode.
    connect(previewToggle_, &QuietButton::clicked, this,
            [this] { store_.setMarkdownPreview(!store_.isMarkdownPreview()); });
    // Reads the store at the moment of the click, so the Markdown source is copied even while the
    // preview is showing.
    connect(copyAll_, &QuietButton::clicked, this,
            [this] { runtime_.context().copyToClipboard(store_.currentPage().content, true); });
    connect(close_, &QuietButton::clicked, this, [this] { runtime_.closeScratchpad(); });
    return header;
}

QWidget* QuickNotesScratchpadView::buildContent()
{
    // Made without a parent, like editorPage and preview_ below: adding them to the layouts puts
    // them into the widget tree under holder, which then deletes them.
    editor_ = new LimitedPlainTextEdit(TextLimits::longText, runtime_.context().toastManager());
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFont(QuietAppearance::font(13.5));
    // The glass shows through.
    editor_->viewport()->setAutoFillBackground(false);
    // palette() gives a read-only palette, so a copy is changed and set back as a whole.
    QPalette editorPalette = editor_->palette();
    editorPalette.setColor(QPalette::Base, Qt::transparent);
    editorPalette.setColor(QPalette::PlaceholderText, QuietAppearance::tertiary(editorPalette));
    editor_->setPalette(editorPalette);
    QuietScrollBar::install(editor_);
    auto* editorPage = new QWidget;
    auto* editorBox = new QVBoxLayout(editorPage);
    editorBox->setContentsMargins(14, 12, 14, 12);
    editorBox->addWidget(editor_);
    preview_ = new MarkdownPreviewContent;

    auto* holder = new QWidget(this);
    // The order matters: refreshMode reaches the editor's page by index 0. The first widget added
    // also becomes the current one, so the view starts out on the editor and showsPreview() is
    // false until refreshMode has run.
    content_ = new QStackedLayout(holder);
    content_->addWidget(editorPage);
    content_->addWidget(preview_);
    return holder;
}

QWidget* QuickNotesScratchpadView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(8);
    oneThing_ = new ScratchpadOneThingRow(runtime_, footer);
    column->addWidget(oneThing_);
    auto* statsRow = new QHBoxLayout;
    title_ = new QuietLabel({}, 11, QFont::Medium, &QuietAppearance::secondary, footer);
    stats_ = new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::secondary, footer);
    title_->setOwnDirection(true); // the page's title, as the user named it
    statsRow->addWidget(title_, 1);
    statsRow->addWidget(stats_);
    column->addLayout(statsRow);
    return footer;
}

// Replaces all dots and their shortcuts with a set made from the store's pages, in the store's
// order. refreshPage calls it only when the list of dot indexes has changed, so ordinary typing
// and selecting keep the buttons.
void QuickNotesScratchpadView::rebuildDots()
{
    // A deleted button leaves dotRow_'s layout by itself. The old shortcuts have to go too: they
    // belong to the view, and two live shortcuts on one key are ambiguous to Qt, which then
    // activates neither.
    qDeleteAll(dots_);
    qDeleteAll(shortcuts_);
    // qDeleteAll frees the objects but leaves their pointers in the lists.
    dots_.clear();
    shortcuts_.clear();
    dotIndexes_.clear();
    // The cast holds because buildHeader gives dotRow_ a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(dotRow_->layout());
    for (const QuickNotePage& page : store_.pages()) {
        // Copied out of the page because the lambdas below run long after this loop, when the
        // reference may no longer be valid.
        const std::int64_t dot = page.dotIndex;
        auto* button = new NoteDotButton(dotRow_);
        row->addWidget(button);
        connect(button, &NoteDotButton::clicked, this, [this, dot] { selectDot(dot); });
        dots_ << button;
        dotIndexes_ << dot;
        // One key each: a dot beyond the ninth has none.
        if (dot >= 0 && dot <= 8) {
            // The digit key codes follow one another, so dot 0 gets Ctrl+1, dot 6 Ctrl+7 and dot 8
            // Ctrl+9. The key goes by the dot index, not by the place in the row: with dots 0 and
            // 2 alone, the second button answers to Ctrl+3.
            auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + dot)), this);
            connect(shortcut, &QShortcut::activated, this, [this, dot] { selectDot(dot); });
            shortcuts_ << shortcut;
        }
    }
}

void QuickNotesScratchpadView::selectDot(std::int64_t dot) { store_.setSelectedDotIndex(static_cast<int>(dot)); }

// Asks the layout what is on show, not the store what is wanted. The two differ until refreshMode
// has run, as in the first refreshPage when the store starts with the preview on.
bool QuickNotesScratchpadView::showsPreview() const { return content_->currentWidget() == preview_; }

QString QuickNotesScratchpadView::editorText() const { return editor_->text(); }

// Each number picks its own plural form, since one line may need both, as with 1 word and 5
// characters.
QString QuickNotesScratchpadView::statsText(const TextStats& stats, const LocalizationManager& texts)
{
    return texts.plural(QStringLiteral("module.quicknotes.stats.words"), stats.words) + QStringLiteral(" · ")
        + texts.plural(QStringLiteral("module.quicknotes.stats.characters"), stats.characters);
}

void QuickNotesScratchpadView::applyTexts()
{
    const LocalizationManager& texts = runtime_.context().localization();
    setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    copyAll_->setToolTip(texts.string(QStringLiteral("module.quicknotes.scratchpad.copy_all")));
    close_->setToolTip(texts.string(QStringLiteral("module.quicknotes.scratchpad.close")));
    preview_->setEmptyTexts(texts.string(QStringLiteral("module.quicknotes.preview.empty_title")),
                            texts.string(QStringLiteral("module.quicknotes.preview.empty_detail")));
    // These three also renew the texts that depend on state as well as language: the placeholder,
    // the counts and the preview button's tip.
    refreshPlaceholder();
    refreshPage();
    refreshMode();
}

// Covers each showing of the kept view. A switch to the editor while the view is already visible
// is handled in refreshMode.
void QuickNotesScratchpadView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!store_.isMarkdownPreview())
        editor_->setFocus(Qt::OtherFocusReason);
}

void QuickNotesScratchpadView::editorChanged()
{
    // The text being filled in came from the store; without this it would go back there as if the
    // user had typed it.
    if (fillingEditor_)
        return;
    // A pagesChanged sent during updateContent runs refreshPage inside this call. The flag makes
    // showPage leave the editor alone, so the text is not set again under the user's cursor.
    fromEditor_ = true;
    store_.updateContent(editorText(), store_.selectedDotIndex());
    fromEditor_ = false;
}

// Runs for a change of the pages and for a change of the selection alike, so it brings everything
// that depends on either up to date.
void QuickNotesScratchpadView::refreshPage()
{
    QList<std::int64_t> indexes;
    for (const QuickNotePage& page : store_.pages())
        indexes << page.dotIndex;
    // Compares the order as well as the members. Afterwards dots_ and the store's pages match one
    // to one, which the shared index in the loop below relies on.
    if (indexes != dotIndexes_)
        rebuildDots();
    const int selected = store_.selectedDotIndex();
    for (qsizetype i = 0; i < dots_.size(); ++i) {
        const QuickNotePage& page = store_.pages().at(i);
        // The last argument goes by trimmed text: a page holding just spaces and line breaks
        // counts as empty for its dot, though Copy All below stays enabled for it.
        dots_[i]->setLook(noteColorOrGrey(page.colorHex), page.dotIndex == selected,
                          !UnicodeText::trimmed(page.content).isEmpty());
        dots_[i]->setToolTip(page.title);
    }

    const QuickNotePage page = store_.currentPage();
    copyAll_->setEnabled(!page.content.isEmpty());
    title_->setText(page.title);
    showPage(page);
    stats_->setText(statsText(runtime_.pageCounts().of(page), runtime_.context().localization()));
    // A hidden preview is not fed at each keystroke; refreshMode gives it the text when it is
    // shown.
    if (showsPreview())
        preview_->setText(page.content);
}

// Compares texts, not pages: going from one empty page to another leaves the editor untouched.
void QuickNotesScratchpadView::showPage(const QuickNotePage& page)
{
    // While the editor's own change travels, it holds the page's text already.
    if (!fromEditor_ && shownText_ != page.content) {
        // setText emits textChanged before it returns, so the flag has to be up around the call
        // for editorChanged to see it.
        fillingEditor_ = true;
        editor_->setText(page.content);
        fillingEditor_ = false;
    }
    // Noted after the editor's own changes too. Otherwise the next refresh from elsewhere would
    // take the typed text for a new one and fill the editor again.
    shownText_ = page.content;
}

void QuickNotesScratchpadView::closed()
{
    // The editor outlives the panel's closing, so without this an undo in the next opening could
    // take back typing from the last one.
    editor_->document()->clearUndoRedoStacks();
    // A hidden preview can be emptied because refreshMode fills it before showing it. One on show
    // keeps its text, since showEvent does not fill it again.
    if (!showsPreview())
        preview_->setText({});
    oneThing_->endEditing();
}

void QuickNotesScratchpadView::refreshPlaceholder()
{
    // "Auto-saved" only while the notes do reach the disk.
    editor_->setPlaceholderText(runtime_.context().localization().string(
        store_.isUnsaved() ? QStringLiteral("module.quicknotes.scratchpad.placeholder_unsaved")
                           : QStringLiteral("module.quicknotes.scratchpad.placeholder")));
}

// The button shows where a click leads: a pencil while previewing, an eye while editing.
void QuickNotesScratchpadView::refreshMode()
{
    const bool previewing = store_.isMarkdownPreview();
    previewToggle_->setSymbol(previewing ? QStringLiteral("pencil") : QStringLiteral("eye"), 12.5);
    previewToggle_->setVariant(previewing ? QuietButtonStyle::Variant::subtle : QuietButtonStyle::Variant::ghost);
    previewToggle_->setToolTip(
        runtime_.context().localization().string(previewing ? QStringLiteral("module.quicknotes.scratchpad.edit")
                                                            : QStringLiteral("module.quicknotes.scratchpad.preview")));
    if (previewing) {
        // Filled before it is raised, because refreshPage skips the preview while it is hidden and
        // closed() may have emptied it.
        preview_->setText(store_.currentPage().content);
        content_->setCurrentWidget(preview_);
    } else {
        content_->setCurrentIndex(0);
        // A view not yet visible gets its focus from showEvent.
        if (isVisible())
            editor_->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace qm
