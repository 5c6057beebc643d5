/*
 * Shows one clipboard entry in detail: a header with its kind, source and age, a body built for
 * its kind, and the buttons that act on it. setItem() ignores an entry that looks the same and
 * otherwise stores it and runs rebuild(), which drops the old body, refills the header and puts a
 * new body into contentSlot_. The text card is made once and reused, while the bodies of the other
 * kinds are made anew for each entry. Pictures come from the shared loader, so an image body first
 * stands empty and learns its size or failure through a callback. The timer that refreshes the age
 * runs only while an entry is set and the pane is visible.
 */
#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"

#include "app/App/PiecedPlainTextEdit.hpp"
#include "app/App/PixelSizeText.hpp"
#include "app/Modules/Clipboard/ClipboardFileCardDelegate.hpp"
#include "app/Modules/Clipboard/ClipboardFilesModel.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/Clipboard/HexColor.hpp"
#include "app/UI/DesignSystem/PaintCache.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietListView.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "core/Engines/ApplicationNames.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStackedWidget>
#include <cmath>
#include <utility>

namespace qm {

namespace {

// In widget units, not device pixels: at a pixel ratio of 2 the loader is asked for up to 440
// pixels of height.
constexpr double kMaxImageHeight = 220;

// The kind's name on a faint accent capsule, inset 8 points across and 3 down.
class KindBadge final : public QuietLabel {
public:
    explicit KindBadge(QWidget* parent) : QuietLabel({}, 11, QFont::DemiBold, &QuietPalette::accent, parent) { }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The insets count on both sides: 2 x 8 across and 2 x 3 down, so a title 40 wide and 14
        // high gives a badge of 56 by 20.
        return {metrics.horizontalAdvance(text()) + 16, metrics.height() + 6};
    }
    // The same as the hint, so a narrow header cannot squeeze the badge and cut the kind's name.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Draws background and title itself without the base class, so whatever the badge is to show
    // must be painted here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QuietPalette::accent(QuietAppearance::appearancePalette(this));
        QPainterPath capsule;
        const QRectF body(rect());
        // A radius of half the height turns both ends into half circles, whatever the font size.
        capsule.addRoundedRect(body, body.height() / 2, body.height() / 2);
        painter.fillPath(capsule, QuietAppearance::withOpacity(accent, 0.12));
        painter.setFont(font());
        painter.setPen(accent);
        painter.drawText(body, Qt::AlignCenter, text());
    }
};

// A rounded card behind a child, with the hairline edge.
class CardFrame final : public QWidget {
public:
    CardFrame(double radius, QWidget* parent) : QWidget(parent), radius_(radius) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette palette = QuietAppearance::appearancePalette(this);
        const QColor fill = QuietPalette::cardSurface(palette);
        const QColor border = QuietPalette::hairlineBorder(palette);
        // The drawing depends on the two colours and the size, which are handed to the cache. The
        // radius is left out because it is fixed at construction; another input that can change
        // would have to join the key.
        picture_.draw(painter, QPoint(0, 0), size(), {fill, border}, [&](QPainter& card) {
            QPainterPath shape;
            // A pen 1 wide reaches half a unit to each side of the path, so the inset of 0.5 keeps
            // the whole edge line inside the widget: it covers 0 to 1 instead of -0.5 to 0.5.
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
            card.fillPath(shape, fill);
            card.strokePath(shape, QPen(border, 1.0));
        });
    }

private:
    double radius_;
    PaintCache<std::pair<QColor, QColor>> picture_; // fill, border
};

// A field of one colour. Its hairline edge keeps it visible when the colour equals the background.
// The colour is fixed for the widget's life; another entry gets another swatch.
class Swatch final : public QWidget {
public:
    Swatch(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedHeight(140); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, colour_);
        painter.strokePath(shape, QPen(QuietPalette::hairlineBorder(QuietAppearance::appearancePalette(this)), 1.0));
    }

private:
    QColor colour_;
};

// The image scaled to fit the width and at most 220 points of height (a small one scaled
// up), centred, read beside the UI thread; it tells the pane the whole image's size when
// first drawn, and nothing when the file gives no picture: also at a later showing of a
// file the loader already found giving none, when no load runs to say so.
class ImageView final : public QWidget {
public:
    // Set once the picture has been drawn.
    static constexpr const char* shownProperty = "pictureShown";
    using ReadHandler = std::function<void(std::optional<QSize> imageSize)>;

    // `onRead` gets the whole image's size, or nothing when there is no picture. The loader is
    // held by reference and must outlive the view.
    ImageView(ClipboardImageLoader& images, QString path, ReadHandler onRead, QWidget* parent)
        : QWidget(parent), images_(images), path_(std::move(path)), onRead_(std::move(onRead))
    {
        // Takes the room the layout has left; the limit on the picture's height is applied in
        // box(), not to the widget.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The loader is shared and its signal names only a path, so answers for other files arrive
        // here too and are skipped. With the view as context the connection ends when the view is
        // destroyed.
        connect(&images_, &ClipboardImageLoader::loaded, this, [this](const QString& loadedPath) {
            if (loadedPath != path_)
                return;
            // A failure is passed on from here, but a success only asks for a repaint:
            // paintEvent() then fetches the picture and reports its size. The box and scaling must
            // match those paintEvent() asks with, or the answer would concern another request.
            if (images_.hasFailed(path_, pixelBox(), ClipboardImageLoader::Scaling::fit))
                onRead_(std::nullopt);
            else
                update();
        });
    }
    QSize minimumSizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Asked at each paint with the current box, so a resize or a move to a screen of another
        // pixel ratio asks for a picture that fits. Until one is there nothing is drawn, and the
        // loaded signal brings the next paint.
        const auto image = images_.image(path_, pixelBox(), ClipboardImageLoader::Scaling::fit);
        if (!image) {
            if (images_.hasFailed(path_, pixelBox(), ClipboardImageLoader::Scaling::fit))
                sayUnavailable();
            return;
        }
        // The picture at hand may be a scaled copy, so its own size is only the fallback. The size
        // line is to show the file's dimensions, not those of the copy.
        const QSize whole = images_.imageSize(path_).value_or(image->size());
        // Reported once, not at each repaint. The same property is what showsLoadedImage() reads.
        if (!property(shownProperty).toBool()) {
            setProperty(shownProperty, true);
            onRead_(whole);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The tighter side decides. In a box of 300 x 220, an image of 1200 x 800 is shown at 300
        // x 200 and one of 20 x 10 grows to 300 x 150. Working from the whole size keeps the
        // proportions free of rounding in the scaled copy.
        const QSizeF shown = QSizeF(whole).scaled(box(), Qt::KeepAspectRatio);
        // Centred in the full widget, not in the capped box: 200 high in a view of 260 starts at
        // 30.
        const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                            shown.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        painter.setClipPath(clip);
        painter.drawImage(target, *image);
    }

private:
    // After this paint: the pane hides this view for the unavailable state.
    void sayUnavailable()
    {
        // Further paints can come before the queued call runs; the failure is still queued only
        // once.
        if (std::exchange(unavailableSaid_, true))
            return;
        // With the view as context object, a call still waiting when the view is deleted is
        // dropped instead of running on a dead object.
        QMetaObject::invokeMethod(
            this, [this] { onRead_(std::nullopt); }, Qt::QueuedConnection);
    }
    QSizeF box() const
    {
        // The lower bound of 1 keeps the box from being empty before the first layout. A view of
        // 400 x 300 gives 400 x 220.
        return {static_cast<double>(std::max(1, width())), std::min<double>(kMaxImageHeight, std::max(1, height()))};
    }
    QSize pixelBox() const
    {
        const qreal dpr = devicePixelRatioF();
        const QSizeF limit = box();
        // Rounded up so the picture is never a pixel short of the area it fills: a width of 301 at
        // a ratio of 1.5 is 451.5 and asks for 452.
        return QSize(static_cast<int>(std::ceil(limit.width() * dpr)),
                     static_cast<int>(std::ceil(limit.height() * dpr)));
    }

    ClipboardImageLoader& images_;
    QString path_;
    ReadHandler onRead_;
    bool unavailableSaid_ = false;
};

} // namespace

// Makes everything that lasts from entry to entry; only the body in contentSlot_ is exchanged
// later. The widgets made without a parent here get one when they are added to a layout or to the
// pages.
ClipboardPreviewPane::ClipboardPreviewPane(ClipboardStore& store, ClipboardImageLoader& images,
                                           ApplicationNames& applicationNames, const LocalizationManager& texts,
                                           PasteHandler onPaste, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , images_(images)
    , applicationNames_(applicationNames)
    , texts_(texts)
    , onPaste_(std::move(onPaste))
    , pages_(new QStackedWidget(this))
    , noSelection_(new QuietEmptyState(QStringLiteral("eye"),
                                       texts.string(QStringLiteral("module.clipboard.preview.no_selection_title")),
                                       texts.string(QStringLiteral("module.clipboard.preview.no_selection_detail"))))
    , detail_(new QWidget)
    , badge_(new KindBadge(detail_))
    , source_(new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::secondary, detail_))
    , age_(new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::tertiary, detail_))
    , contentSlot_(new QVBoxLayout)
    , pin_(new QuietButton(QuietButtonStyle::Variant::secondary,
                           texts.string(QStringLiteral("module.clipboard.preview.pin")), detail_))
    , delete_(new QuietButton(QuietButtonStyle::Variant::secondary, {}, detail_))
    , plainText_(new QuietButton(QuietButtonStyle::Variant::secondary,
                                 texts.string(QStringLiteral("module.clipboard.preview.plain_text")), detail_))
    , paste_(new QuietButton(QuietButtonStyle::Variant::primary,
                             texts.string(QStringLiteral("module.clipboard.preview.paste")), detail_))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);
    auto* centred = new QWidget;
    auto* centring = new QVBoxLayout(centred);
    centring->addStretch(1);
    centring->addWidget(noSelection_);
    centring->addStretch(1);
    // The order fixes the page numbers rebuild() uses: 0 for no selection, 1 for the entry's
    // details.
    pages_->addWidget(centred);
    pages_->addWidget(detail_);

    for (QuietButton* button : {pin_, delete_, plainText_, paste_})
        button->setFocusPolicy(Qt::NoFocus); // the keys stay in the search field
    delete_->setSymbol(QStringLiteral("trash"), 12);
    delete_->setSymbolColor(&QuietPalette::critical);
    delete_->setToolTip(texts.string(QStringLiteral("module.clipboard.preview.delete")));
    // The button carries only a symbol, so without this a screen reader would have no title to
    // read.
    delete_->setAccessibleName(delete_->toolTip());

    auto* column = new QVBoxLayout(detail_);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(badge_, 0, Qt::AlignVCenter);
    // The name of the program it came from.
    source_->setOwnDirection(true);
    header->addWidget(source_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(age_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    contentSlot_->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the body all the height that header and buttons leave, which keeps the
    // buttons at the bottom.
    column->addLayout(contentSlot_, 1);
    keepActions_ = new QHBoxLayout;
    keepActions_->setSpacing(8);
    keepActions_->addWidget(pin_);
    keepActions_->addWidget(delete_);
    finishActions_ = new QHBoxLayout;
    finishActions_->setSpacing(8);
    finishActions_->addWidget(plainText_);
    finishActions_->addWidget(paste_);
    // A plain QBoxLayout rather than a QHBoxLayout, because arrangeActions() turns its direction
    // between one row and two.
    actions_ = new QBoxLayout(QBoxLayout::LeftToRight);
    actions_->setSpacing(8);
    actions_->addLayout(keepActions_);
    actions_->addStretch(1);
    actions_->addLayout(finishActions_);
    // The alignments matter once the groups are stacked: each keeps its own width, the first at
    // the leading edge and the second at the trailing one.
    actions_->setAlignment(keepActions_, Qt::AlignLeading);
    actions_->setAlignment(finishActions_, Qt::AlignTrailing);
    column->addLayout(actions_);

    // The handlers read item_ when clicked, so the same buttons serve every entry. They change
    // nothing in the pane themselves: a new pin state appears when setItem() brings the changed
    // entry.
    connect(pin_, &QuietButton::clicked, this, [this] {
        if (item_)
            store_.togglePin(*item_);
    });
    connect(delete_, &QuietButton::clicked, this, [this] {
        if (item_)
            store_.deleteItem(*item_);
    });
    connect(plainText_, &QuietButton::clicked, this, [this] {
        if (item_ && onPaste_)
            onPaste_(*item_, true);
    });
    connect(paste_, &QuietButton::clicked, this, [this] {
        if (item_ && onPaste_)
            onPaste_(*item_, false);
    });
    // Ages under a minute are counted in seconds, so the text can change at every tick. The timer
    // is not started here but by rebuild() and showEvent().
    ageTimer_.setInterval(1000);
    connect(&ageTimer_, &QTimer::timeout, this, &ClipboardPreviewPane::refreshAge);
    // With no entry yet, this puts the pane on its no-selection page.
    rebuild();
}

void ClipboardPreviewPane::setItem(const std::optional<ClipboardItem>& item)
{
    // Two empty entries are the same; otherwise all the listed fields must match. Skipping the
    // rebuild keeps the scroll position, the selected text and a picture already drawn. An entry
    // differing only in another field counts as unchanged, so a field newly shown in the pane must
    // be added here.
    const bool same = item.has_value() == item_.has_value()
        && (!item
            || (item->id == item_->id && item->contentHash == item_->contentHash && item->isPinned == item_->isPinned
                && item->createdAt == item_->createdAt && item->sourceAppBundleID == item_->sourceAppBundleID));
    if (same)
        return;
    item_ = item;
    rebuild();
}

// Brings the whole pane in line with item_. The old body goes first, then the pointers into it,
// then the header is filled, and the new body comes last, as the builders set the pointers again.
void ClipboardPreviewPane::rebuild()
{
    // A text after a text keeps its card where it is: hiding and showing it again would lay
    // the pane out anew and ask the X server where the pointer is.
    const bool keepsTextCard = content_ && content_ == textCard_ && item_ && item_->kind == ClipboardItemKind::text;
    // The text card is only hidden and taken out of the slot, as buildText() will use it again.
    // Other bodies are deleted from the event loop, so one may outlive this call for a moment.
    if (content_ && !keepsTextCard) {
        content_->hide();
        contentSlot_->removeWidget(content_);
        if (content_ != textCard_)
            content_->deleteLater();
        else if (!item_ || item_->kind != ClipboardItemKind::text)
            textEdit_->clear(); // a hidden text keeps no memory
        content_ = nullptr;
    }
    // Each builder sets only the pointers of its own kind. The rest must be null, or the accessors
    // at the end would read widgets of a body about to be deleted.
    text_ = nullptr;
    hex_ = rgb_ = imageSize_ = nullptr;
    imageBox_ = nullptr;
    imageView_ = nullptr;
    files_ = nullptr;
    if (!item_) {
        pages_->setCurrentIndex(0);
        ageTimer_.stop();
        return;
    }
    pages_->setCurrentIndex(1);
    badge_->setText(ClipboardItemRow::kindTitle(item_->kind, texts_));
    // The badge's hint follows its text, so the layout has to be told that the width changed.
    badge_->updateGeometry();
    source_->setVisible(item_->sourceAppBundleID.has_value());
    source_->setText(item_->sourceAppBundleID ? sourceName(*item_->sourceAppBundleID) : QString());
    pin_->setText(texts_.string(item_->isPinned ? QStringLiteral("module.clipboard.preview.unpin")
                                                : QStringLiteral("module.clipboard.preview.pin")));
    pin_->setSymbol(item_->isPinned ? QStringLiteral("pin.slash") : QStringLiteral("pin"), 12);
    pin_->updateGeometry();
    // Pinning and unpinning have titles of different widths, so the buttons may need another
    // arrangement without any resize. This must come after the new title is set.
    arrangeActions();
    refreshAge();
    // In a hidden pane the timer stays off; showEvent() starts it.
    if (isVisible())
        ageTimer_.start();

    // The card is already in the slot and only takes the new text, so it must not be added again.
    if (keepsTextCard) {
        buildText();
        return;
    }
    switch (item_->kind) {
    case ClipboardItemKind::text:
        content_ = buildText();
        break;
    case ClipboardItemKind::image:
        content_ = buildImage();
        break;
    case ClipboardItemKind::files:
        content_ = buildFiles();
        break;
    case ClipboardItemKind::color:
        content_ = buildColor();
        break;
    }
    contentSlot_->addWidget(content_, 1);
}

void ClipboardPreviewPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeActions();
}

void ClipboardPreviewPane::arrangeActions()
{
    // Longer languages put plain text and paste on a row of their own, never a cut title.
    const QMargins margins = detail_->layout()->contentsMargins();
    // From the buttons themselves: a layout's hint lags a title just changed.
    int oneRow = margins.left() + margins.right() + 2 * actions_->spacing();
    // Adds up the width one row needs: the side margins, the two gaps around the stretch, the
    // buttons and the gaps within each group. With margins of 14, gaps of 8 and buttons of 90, 40,
    // 100 and 80 wide that is 28 + 16 + 138 + 188 = 370, so a pane 370 wide keeps one row and one
    // of 369 stacks the groups.
    for (const QHBoxLayout* group : {keepActions_, finishActions_}) {
        int shown = 0;
        for (int i = 0; i < group->count(); ++i) {
            const QWidget* button = group->itemAt(i)->widget();
            // isHidden() tells only of a button hidden itself. isVisible() would be false for all
            // of them while the panel is closed, and the row would seem to need no room.
            if (button != nullptr && !button->isHidden())
                oneRow += button->sizeHint().width() + (shown++ > 0 ? group->spacing() : 0);
        }
    }
    const auto direction = width() >= oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (actions_->direction() != direction)
        actions_->setDirection(direction);
}

void ClipboardPreviewPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (item_) {
        // The age stood still while the pane was hidden, so it is brought up to date before the
        // first tick.
        refreshAge();
        ageTimer_.start();
    }
}

void ClipboardPreviewPane::hideEvent(QHideEvent* event)
{
    // A hidden panel wakes nobody.
    ageTimer_.stop();
    QWidget::hideEvent(event);
}

void ClipboardPreviewPane::refreshAge()
{
    // secsTo() compares moments, so the time zone createdAt is kept in makes no difference.
    if (item_)
        age_->setText(relativeAge(item_->createdAt, QDateTime::currentDateTimeUtc(), texts_));
}

// Makes the card for the first text and from then on only refills it. It is also called when the
// card is already in view, so it must work without hiding or replacing it.
QWidget* ClipboardPreviewPane::buildText()
{
    if (!textCard_) {
        textCard_ = new CardFrame(10, detail_);
        auto* inset = new QVBoxLayout(textCard_);
        inset->setContentsMargins(12, 12, 12, 12);
        textEdit_ = new PiecedPlainTextEdit(textCard_);
        textEdit_->setReadOnly(true);
        // Must follow setReadOnly(), which sets interaction flags of its own.
        textEdit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        textEdit_->setFocusPolicy(Qt::NoFocus);
        textEdit_->setFrameShape(QFrame::NoFrame);
        // Viewport and style sheet are both kept from painting a background, so the card's fill
        // shows behind the text.
        textEdit_->viewport()->setAutoFillBackground(false);
        textEdit_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        textEdit_->setFont(QuietAppearance::font(12.5));
        textEdit_->document()->setDocumentMargin(0);
        QuietScrollBar::install(textEdit_);
        inset->addWidget(textEdit_);
    }
    // text_ is set only while a text is the entry shown; textEdit_ keeps the editor between texts.
    text_ = textEdit_;
    text_->setText(shownText(item_->textContent.value_or(QString())));
    textCard_->show();
    return textCard_;
}

// Counts UTF-16 units. With a limit of 5, "abcdefg" becomes "abcde…", and when the fifth unit
// opens a surrogate pair only four are kept. Only the preview is cut: the paste buttons hand over
// the entry itself.
QString ClipboardPreviewPane::shownText(const QString& text)
{
    if (text.size() <= textPreviewLength)
        return text;
    // Laying out the whole of a huge text would hold the panel up for minutes.
    qsizetype end = textPreviewLength;
    if (text.at(end - 1).isHighSurrogate())
        --end; // a surrogate pair is not cut in two
    return text.first(end) + QChar(0x2026);
}

// Without a path the body is the unavailable state alone and imageBox_ stays null. Otherwise it is
// a stack with the picture and its size line on page 0 and the unavailable state on page 1, which
// the view's callback turns to.
QWidget* ClipboardPreviewPane::buildImage()
{
    auto unavailable = [this] {
        return new QuietEmptyState(QStringLiteral("photo"),
                                   texts_.string(QStringLiteral("module.clipboard.preview.image_unavailable_title")),
                                   texts_.string(QStringLiteral("module.clipboard.preview.image_unavailable_detail")),
                                   std::nullopt, {}, detail_);
    };
    if (!item_->imagePath)
        return unavailable();
    auto* box = new QStackedWidget(detail_);
    imageBox_ = box;
    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Its line is held while the file is read, so the picture does not move when it comes.
    auto* sizeLine = new QuietLabel(QStringLiteral(" "), 11, QFont::Normal, &QuietAppearance::secondary, shown);
    imageSize_ = sizeLine;
    // The callback works on this box and its own line, not on the pane's members, which may belong
    // to a later entry by the time the answer comes. The line lives inside the box, so the guard
    // covers both.
    QPointer<QStackedWidget> guard(box);
    auto* view = new ImageView(
        images_, *item_->imagePath,
        [this, guard, sizeLine](std::optional<QSize> size) {
            if (!guard)
                return;
            if (!size) {
                guard->setCurrentIndex(1);
                return;
            }
            sizeLine->setText(PixelSizeText::of(*size, texts_));
        },
        shown);
    imageView_ = view;
    column->addWidget(view, 1);
    column->addWidget(sizeLine, 0, Qt::AlignHCenter);
    // This page must be added first: the callback and showsImageUnavailable() take index 1 for the
    // unavailable state.
    box->addWidget(shown);
    box->addWidget(unavailable());
    return box;
}

QWidget* ClipboardPreviewPane::buildFiles()
{
    // A card a file, but only those in view are drawn: a copy of a whole folder may name
    // a hundred thousand.
    auto* list = new QuietListView(detail_);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QuietScrollBar::install(list);
    list->setUniformItemSizes(true); // laid out without asking each row
    // A view does not take ownership of its model or delegate. As children of the list they go
    // when rebuild() deletes it.
    list->setModel(new ClipboardFilesModel(item_->fileURLs, list));
    list->setItemDelegate(new ClipboardFileCardDelegate(list));
    files_ = list;
    return list;
}

QWidget* ClipboardPreviewPane::buildColor()
{
    // The colour's own field comes first, then the copied text, then a fixed colour when the entry
    // has neither.
    const QString hex = item_->colorHex ? *item_->colorHex
        : item_->textContent            ? *item_->textContent
                                        : QStringLiteral("#C8A97E");
    const auto colour = qColorFromHex(hex);
    auto* box = new QWidget(detail_);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A value that cannot be read as a colour gives a gray swatch and no lines below it, so
    // hexText() and rgbText() are then empty.
    column->addWidget(new Swatch(colour.value_or(QColor(Qt::gray)), box));
    if (colour) {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(4);
        hex_ = new QuietLabel(hex, 16, QFont::DemiBold, &QuietAppearance::primary, box);
        rgb_ = new QuietLabel(rgbLine(*colour), 12, QFont::Normal, &QuietAppearance::secondary, box);
        for (QuietLabel* label : {hex_, rgb_}) {
            label->setOwnDirection(true); // "#RRGGBB" and "rgb(…)" in any language
            lines->addWidget(label);
        }
        column->addLayout(lines);
    }
    column->addStretch(1);
    return box;
}

// Rounded, not cut off: a component kept as a fraction may come back as 199.99 and must still read
// 200. The colour #C8A97E gives "rgb(200, 169, 126)". Alpha is left out.
QString ClipboardPreviewPane::rgbLine(const QColor& colour)
{
    auto component = [](double value) { return QString::number(static_cast<int>(std::round(value * 255))); };
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg(component(colour.redF()), component(colour.greenF()), component(colour.blueF()));
}

QString ClipboardPreviewPane::relativeAge(const QDateTime& then, const QDateTime& now, const LocalizationManager& texts)
{
    const qint64 seconds = then.secsTo(now);
    // Within its first second (or from a clock set back) a copy is "now", not "0 sec. ago".
    if (seconds < 1)
        return texts.string(QStringLiteral("module.clipboard.age.now"));
    struct Unit {
        qint64 seconds;
        const char* key;
    };
    // Ordered from the longest unit down, as the first one that fits is taken and the rest of the
    // division dropped. 90 seconds are 1 minute, 13 days 1 week and 29 days 4 weeks. With months
    // of 30 days and years of 365, an age of 364 days reads as 12 months.
    static constexpr Unit units[] = {
        {365 * 86400, "module.clipboard.age.years"}, {30 * 86400, "module.clipboard.age.months"},
        {7 * 86400, "module.clipboard.age.weeks"},   {86400, "module.clipboard.age.days"},
        {3600, "module.clipboard.age.hours"},        {60, "module.clipboard.age.minutes"},
    };
    for (const Unit& unit : units) {
        if (seconds >= unit.seconds)
            return texts.plural(QString::fromLatin1(unit.key), seconds / unit.seconds);
    }
    return texts.plural(QStringLiteral("module.clipboard.age.seconds"), seconds);
}

QString ClipboardPreviewPane::sourceName(const QString& applicationID) const
{
    // An application without a desktop entry of that id (a window's class) by the id itself.
    return applicationNames_.name(applicationID, texts_.locale())
        .value_or(ClipboardItemRow::sourceLabel(applicationID));
}

// The badge keeps its last text when the selection is cleared, so item_ decides.
QString ClipboardPreviewPane::kindBadgeText() const { return item_ ? badge_->text() : QString(); }

// Asks whether the label would show if detail_ did, so the answer also holds while the panel is
// closed.
QString ClipboardPreviewPane::sourceText() const { return source_->isVisibleTo(detail_) ? source_->text() : QString(); }

QString ClipboardPreviewPane::ageText() const { return age_->text(); }

QString ClipboardPreviewPane::hexText() const { return hex_ ? hex_->text() : QString(); }

QString ClipboardPreviewPane::rgbText() const { return rgb_ ? rgb_->text() : QString(); }

// The blank that holds the line while the file is read is trimmed away, so the result is empty
// until the size is known.
QString ClipboardPreviewPane::imageSizeText() const { return imageSize_ ? imageSize_->text().trimmed() : QString(); }

bool ClipboardPreviewPane::showsLoadedImage() const
{
    return imageView_ && imageView_->property(ImageView::shownProperty).toBool();
}

bool ClipboardPreviewPane::showsImageUnavailable() const
{
    // An image entry without a box is one that had no path; with a box, page 1 means the file gave
    // no picture. While the file is still being read the answer is false.
    return item_ && item_->kind == ClipboardItemKind::image && (!imageBox_ || imageBox_->currentIndex() == 1);
}

} // namespace qm
