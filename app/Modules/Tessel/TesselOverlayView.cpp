/*
 * Lays out the tiling overlay and turns pointer and key input into calls on the callbacks in
 * inputs_. The canvas holds the active range, grid or freeform. Dragging on it or hovering a
 * preset chip changes that range and sends a preview, while finishing a drag, clicking a chip,
 * Return or a digit key sends a commit. The view moves no window itself: each callback is tested
 * before it is called, so one left empty switches its feature off or sends a freeform range on as
 * a grid one. After a change, refresh() brings the readout, save button, hint and display label
 * into line with the canvas and the mode.
 */
#include "app/Modules/Tessel/TesselOverlayView.hpp"

#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"
#include "app/Modules/Tessel/TesselPresetStrip.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/PreferenceStore.hpp"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace qm {

namespace {

QColor secondaryOf(const QPalette& p) { return QuietAppearance::secondary(p); }

QColor tertiaryOf(const QPalette& p) { return QuietAppearance::tertiary(p); }

} // namespace

// dragMode_ is read from the member inputs_, because the parameter has been moved from by then.
// This needs inputs_ to be declared before dragMode_ in the class, since members are initialised
// in declaration order. inputs_.localization is dereferenced without a test here and in text(), so
// it must not be null.
TesselOverlayView::TesselOverlayView(Inputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), dragMode_(inputs_.dragMode)
{
    // Lets the view take keyboard focus by click or Tab, without which keyPressEvent would not get
    // Escape, Return and the digits.
    setFocusPolicy(Qt::StrongFocus);
    // Child widgets inherit the direction, so the rows built next are mirrored for right-to-left
    // languages without code of their own.
    setLayoutDirection(inputs_.localization->isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    build();
}

TesselOverlayView::~TesselOverlayView() = default;

// The half of the margin that can give way. Subtracting the half, rather than dividing again,
// keeps the sum exact for odd whole numbers: of 15, 7 is the fixed part and 8 this spacer. The
// Expanding policy lets it shrink to nothing as well as grow. Each call makes a new item, which
// the layout it is added to then owns.
QSpacerItem* TesselOverlayView::yieldingMargin()
{
    return new QSpacerItem(0, contentMargin - contentMargin / 2, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QString TesselOverlayView::text(const char* key) const
{
    return inputs_.localization->string(QString::fromLatin1(key));
}

void TesselOverlayView::build()
{
    setFixedWidth(panelWidth);
    auto* column = new QVBoxLayout(this);
    // The panel keeps its height whatever it shows (a range's save button, the permission
    // banner): the room above and below the column gives way down to half the margin, and
    // takes what is left over, so the column sits centred.
    column->setContentsMargins(contentMargin, contentMargin / 2, contentMargin, contentMargin / 2);
    column->setSpacing(12);
    column->addSpacerItem(yieldingMargin());
    column->addWidget(buildHeader());
    if (!inputs_.hasAccessibility) {
        column->addWidget(buildAccessibilityPill());
    }
    canvas_ = new TesselInteractiveCanvas(inputs_.cols, inputs_.rows, dragMode_, true, true, this);
    canvas_->setFixedHeight(canvasHeight);
    // Both ranges are put in before selectionsChanged is connected below, so a signal sent from
    // here cannot run refresh() while hint_ is still to be built by buildFooter().
    canvas_->setActiveGridSelection(inputs_.activeSelection);
    canvas_->setActiveFreeformSelection(inputs_.activeFreeform);
    canvas_->onPreviewGrid = [this](const std::optional<TesselGridSelection>& range) {
        // A range coming from the canvas takes over from a hovered preset. Forgetting the preset
        // here also makes a later leavePreset() for its chip return early, so that leaving the
        // chip does not wipe the range just drawn.
        if (hoveredPresetID_) {
            hoveredPresetID_.reset();
            refreshChipLooks();
        }
        if (inputs_.onPreviewSelection) {
            inputs_.onPreviewSelection(range);
        }
    };
    canvas_->onPreviewFreeform = [this](const std::optional<TesselFreeformSelection>& range) {
        if (hoveredPresetID_) {
            hoveredPresetID_.reset();
            refreshChipLooks();
        }
        if (inputs_.onPreviewFreeform) {
            inputs_.onPreviewFreeform(range);
        }
    };
    canvas_->onCommitGrid = [this](const TesselGridSelection& range) {
        if (inputs_.onCommitSelection) {
            inputs_.onCommitSelection(range);
        }
    };
    canvas_->onCommitFreeform = [this](const TesselFreeformSelection& range) {
        if (inputs_.onCommitFreeform) {
            inputs_.onCommitFreeform(range);
        } else if (inputs_.onCommitSelection) {
            // With no freeform handler the range is converted to cells of the current columns and
            // rows, so an owner that handles grid ranges alone still gets a commit. commitPreset()
            // falls back the same way.
            inputs_.onCommitSelection(TesselPresets::approximateGridSelection(range, inputs_.cols, inputs_.rows));
        }
    };
    connect(canvas_, &TesselInteractiveCanvas::selectionsChanged, this, &TesselOverlayView::refresh);
    column->addWidget(canvas_);
    if (!inputs_.presets.isEmpty()) {
        column->addWidget(buildPresetStrip());
    }
    column->addWidget(buildFooter());
    column->addSpacerItem(yieldingMargin());
    // Has to come last: refresh() uses canvas_, readout_ and hint_ without testing them, and they
    // exist only once the header, canvas and footer are built.
    refresh();
}

QWidget* TesselOverlayView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (!inputs_.targetAppIcon.isNull()) {
        auto* icon = new QLabel(header);
        icon->setFixedSize(24, 24);
        const qreal dpr = devicePixelRatioF();
        // Sized in device pixels and then marked with the ratio, so the painting below can stay in
        // logical units: at a ratio of 2 the pixmap is 48 by 48 pixels and is still drawn on as 24
        // by 24.
        QPixmap pixmap(QSize(24, 24) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, 24, 24), 6, 6);
        painter.setClipPath(clip);
        painter.drawImage(QRectF(0, 0, 24, 24), inputs_.targetAppIcon);
        // Painting has to be finished before the pixmap is handed over, since the label takes a
        // copy and the painter must not still be active on it.
        painter.end();
        icon->setPixmap(pixmap);
        row->addWidget(icon);
    } else {
        auto* symbol = new SymbolView(QStringLiteral("rectangle.split.3x3"), 12, &QuietPalette::accent, header);
        symbol->setTile(QSize(24, 24), 6,
                        [](const QPalette& p) { return QuietAppearance::withOpacity(QuietPalette::accent(p), 0.14); });
        row->addWidget(symbol);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    auto* app = new QuietLabel(inputs_.targetAppName, 13, QFont::DemiBold, &QuietAppearance::primary, header);
    app->setOwnDirection(true);
    texts->addWidget(app);
    readout_ = new QuietLabel(QString(), 11, QFont::Normal, secondaryOf, header);
    texts->addWidget(readout_);
    row->addLayout(texts, 1);
    row->addSpacing(4);
    pill_ = new TesselModeSegmentedPill(dragMode_, header);
    connect(pill_, &TesselModeSegmentedPill::modeChanged, this, &TesselOverlayView::setDragMode);
    row->addWidget(pill_);
    // With a single screen there is nothing to switch to, so no button is made and later uses of
    // displaySwitch_ test for null. It starts without text; refresh() fills in the position.
    if (inputs_.screens.size() >= 2) {
        displaySwitch_ = new QuietButton(QuietButtonStyle::Variant::secondary, QString(), header);
        displaySwitch_->setSymbol(QStringLiteral("display"), 11);
        displaySwitch_->setLabelFont(QuietAppearance::font(11, QFont::Medium));
        displaySwitch_->setToolTip(text("module.tessel.overlay.switch_display"));
        connect(displaySwitch_, &QAbstractButton::clicked, this, &TesselOverlayView::switchDisplay);
        row->addWidget(displaySwitch_);
    }
    return header;
}

QWidget* TesselOverlayView::buildAccessibilityPill()
{
    auto* pill = new QWidget(this);
    pill->setObjectName(QStringLiteral("accessibilityPill"));
    pill->setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("hand.raised"), 11.5, &QuietPalette::warning, pill));
    auto* notice = new QuietLabel(text("module.tessel.overlay.preview_only"), 11, QFont::Normal, secondaryOf, pill);
    // Long in most languages: it wraps rather than losing its end.
    notice->setWordWrap(true);
    row->addWidget(notice, 1, Qt::AlignVCenter);
    // Without a handler the notice stands alone, and grantButton() has no button to return.
    if (inputs_.onGrantAccessibility) {
        grantButton_ = new QuietButton(QuietButtonStyle::Variant::subtle, text("module.tessel.overlay.grant"), pill);
        connect(grantButton_, &QAbstractButton::clicked, this, [this] {
            if (inputs_.onGrantAccessibility) {
                inputs_.onGrantAccessibility();
            }
        });
        row->addWidget(grantButton_);
    }
    // The warm rounded backing is painted by a small filter on the row.
    class Backing final : public QObject {
    public:
        using QObject::QObject;
        // Runs before the row handles its own paint event, which is also why a painter may be
        // opened on the widget here. Returning false lets the event go on, so the row still paints
        // normally over the backing.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                auto* widget = static_cast<QWidget*>(watched);
                QPainter painter(widget);
                painter.setRenderHint(QPainter::Antialiasing);
                const QColor warning = QuietPalette::warning(QuietAppearance::appearancePalette(widget));
                QPainterPath shape;
                // The half-pixel inset puts the middle of the 1-wide border line inside the
                // widget's edge, so the stroke is not cut off. The radius of 7.5 along that middle
                // gives 8 at the outer edge.
                shape.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
                painter.fillPath(shape, QuietAppearance::withOpacity(warning, 0.10));
                painter.strokePath(shape, QPen(QuietAppearance::withOpacity(warning, 0.28), 1));
            }
            return false;
        }
    };
    // The row is the filter's parent, so the two are destroyed together.
    pill->installEventFilter(new Backing(pill));
    accessibilityPill_ = pill;
    return pill;
}

// The index counts from zero and the tag from one: index 0 shows 1, index 8 shows 9, and from
// index 9 on the tag is empty, matching the digits commitPresetAtPosition() accepts. A preset's
// own shortcut is shown in place of the digit, but the digit still applies the preset.
QString TesselOverlayView::chipTag(const TesselPreset& preset, int index)
{
    if (preset.hotkey && !preset.hotkey->isEmpty()) {
        return ShortcutText::forDisplay(*preset.hotkey);
    }
    return index < 9 ? QString::number(index + 1) : QString();
}

QWidget* TesselOverlayView::buildPresetStrip()
{
    TesselPresetStrip::Actions actions;
    actions.isHovered = [this](const QUuid& id) { return hoveredPresetID_ == id; };
    actions.enter = [this](const TesselPreset& preset) { hoverPreset(preset); };
    actions.leave = [this](const TesselPreset& preset) { leavePreset(preset); };
    actions.commit = [this](const TesselPreset& preset) { commitPreset(preset); };
    strip_ = new TesselPresetStrip(inputs_.presets, std::move(actions), this);
    // The height is asked for at the width the strip will really get, the fixed panel width less
    // the margin on both sides. A different width here could give a height that does not fit the
    // chips as laid out.
    strip_->setFixedHeight(strip_->heightFor(panelWidth - 2 * contentMargin));
    return strip_;
}

// The canvas callbacks call this whether or not there are presets, and with an empty list no strip
// was built.
void TesselOverlayView::refreshChipLooks()
{
    if (strip_) {
        strip_->refreshLooks();
    }
}

QWidget* TesselOverlayView::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Without a save handler there is no button, so showSave in refresh() stays false and the hint
    // is shown even while a range is active.
    if (inputs_.onSavePreset) {
        saveButton_ =
            new QuietButton(QuietButtonStyle::Variant::subtle, text("module.tessel.overlay.save_range"), footer);
        saveButton_->setSymbol(QStringLiteral("plus.square.on.square"), 11);
        saveButton_->setLabelFont(QuietAppearance::font(11, QFont::Medium));
        connect(saveButton_, &QAbstractButton::clicked, this, &TesselOverlayView::saveCurrentRangeAsPreset);
        row->addWidget(saveButton_);
    }
    hint_ = new QuietLabel(QString(), 11, QFont::Normal, tertiaryOf, footer);
    // Where the keys leave the hint too little room, the hint wraps; the keys stay whole.
    hint_->setWordWrap(true);
    row->addWidget(hint_, 1);
    // Takes the room only while the save button stands in for the hint.
    row->addStretch(0);
    auto* keys = new QHBoxLayout();
    keys->setSpacing(8);
    // The digits' range is a run of its own, read left to right: in a right-to-left line
    // it would otherwise show as 9–1.
    const LocalizationManager& texts = *inputs_.localization;
    const QString presetKeys = texts.string(QStringLiteral("module.tessel.overlay.preset_keys"),
                                            {{QStringLiteral("keys"), texts.leftToRight(QStringLiteral("1–9"))}});
    for (const QString& key : {presetKeys,
                               ShortcutText::forDisplay(u"⎋") + u' ' + text("ui.command_palette.hint_esc")}) {
        auto* label = new QuietLabel(key, 10.5, QFont::Normal, tertiaryOf, footer);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        keys->addWidget(label);
    }
    row->addLayout(keys);
    return footer;
}

// Read from the canvas each time. The view keeps no copy of the range, so the readout, commits and
// saving cannot disagree with what is drawn.
std::optional<TesselGridSelection> TesselOverlayView::activeSelection() const { return canvas_->activeGridSelection(); }

std::optional<TesselFreeformSelection> TesselOverlayView::activeFreeform() const
{
    return canvas_->activeFreeformSelection();
}

QString TesselOverlayView::selectionReadout() const
{
    return TesselTexts::overlayReadout(activeSelection(), activeFreeform(), dragMode_ == TesselDragMode::freeDrag,
                                       inputs_.cols, inputs_.rows, text("module.tessel.title"));
}

QAbstractButton* TesselOverlayView::displaySwitch() const { return displaySwitch_; }

QAbstractButton* TesselOverlayView::saveButton() const { return saveButton_; }

QAbstractButton* TesselOverlayView::grantButton() const { return grantButton_; }

// Asks for visibility relative to this view, so the answer is right even before the overlay itself
// is on screen. An empty string means that the save button has taken the hint's place.
QString TesselOverlayView::footerHint() const { return hint_ && hint_->isVisibleTo(this) ? hint_->text() : QString(); }

QList<QAbstractButton*> TesselOverlayView::presetChips() const
{
    return strip_ ? strip_->shownChips() : QList<QAbstractButton*>();
}

QString TesselOverlayView::shownReadout() const { return readout_->text(); }

// Derives what the labels and buttons show from the canvas, the mode and the feedback flag, so it
// can be called after a change to any of them and repeated without harm. It sends no preview;
// callers that need one do so themselves.
void TesselOverlayView::refresh()
{
    const bool hasRange = activeSelection() || activeFreeform();
    // A range reads the same in every language, so left to right in every language.
    readout_->setText(hasRange ? inputs_.localization->leftToRight(selectionReadout()) : selectionReadout());
    const bool showSave = saveButton_ && hasRange;
    // Only what changed: a drag calls this at every step, and relayouts are not free.
    if (saveButton_) {
        // isVisible() would be false for as long as the overlay is hidden, and the comparison
        // would then be wrong during build(). isVisibleTo() tells whether the button would show
        // along with the view.
        if (saveButton_->isVisibleTo(this) != showSave) {
            saveButton_->setVisible(showSave);
        }
        const QString title =
            text(savedPresetFeedback_ ? "module.tessel.overlay.saved" : "module.tessel.overlay.save_range");
        if (saveButton_->text() != title) {
            saveButton_->setText(title);
            saveButton_->setSymbol(savedPresetFeedback_ ? QStringLiteral("checkmark.circle.fill")
                                                        : QStringLiteral("plus.square.on.square"),
                                   11);
        }
    }
    // The hint must be visible exactly when the save button is not, so equal values mean that it
    // is in the wrong state. With a range active and a save button, showSave is true; a hint still
    // visible is then hidden.
    if (hint_->isVisibleTo(this) == showSave) {
        hint_->setVisible(!showSave);
    }
    hint_->setText(text(dragMode_ == TesselDragMode::gridSnap ? "module.tessel.overlay.grid_hint"
                                                              : "module.tessel.overlay.free_hint"));
    if (displaySwitch_) {
        // The index counts from zero and the label from one: the first of two screens reads 1/2.
        const int index = inputs_.selectedScreenIndex ? inputs_.selectedScreenIndex() : 0;
        const QString label =
            QString::number(index + 1) + QStringLiteral("/") + QString::number(inputs_.screens.size());
        if (displaySwitch_->text() != label) {
            displaySwitch_->setText(label);
        }
    }
}

void TesselOverlayView::setDragMode(TesselDragMode mode)
{
    // Also ends the round trip with the pill: its modeChanged signal leads here, and setMode()
    // below goes back to it. A repeated signal finds the mode already stored and stops.
    if (mode == dragMode_) {
        return;
    }
    dragMode_ = mode;
    pill_->setMode(mode);
    canvas_->setMode(mode);
    // A handler takes over the whole change, storing included. The view writes the mode to the
    // preferences itself only when no handler is given.
    if (inputs_.onDragModeChange) {
        inputs_.onDragModeChange(mode);
    } else if (inputs_.preferences) {
        TesselDragModes::save(mode, *inputs_.preferences);
    }
    refresh();
}

// A preset's range is either freeform or grid. The freeform branch always returns, with or without
// a handler, so std::get below is not reached with a freeform value, on which it would throw.
void TesselOverlayView::commitPreset(const TesselPreset& preset)
{
    const TesselRange range = TesselPresets::rangeOf(preset);
    if (const auto* free = std::get_if<TesselFreeformSelection>(&range)) {
        if (inputs_.onCommitFreeform) {
            inputs_.onCommitFreeform(*free);
        } else if (inputs_.onCommitSelection) {
            inputs_.onCommitSelection(TesselPresets::approximateGridSelection(*free, inputs_.cols, inputs_.rows));
        }
        return;
    }
    if (inputs_.onCommitSelection) {
        inputs_.onCommitSelection(std::get<TesselGridSelection>(range));
    }
}

// Shows the preset as if its range had been drawn: the canvas takes the range, the readout
// follows, and the preview is sent last. Since the range becomes the active one, Return then
// commits it and the save button would store it.
void TesselOverlayView::hoverPreset(const TesselPreset& preset)
{
    hoveredPresetID_ = preset.id;
    refreshChipLooks();
    const TesselRange range = TesselPresets::rangeOf(preset);
    if (const auto* free = std::get_if<TesselFreeformSelection>(&range)) {
        canvas_->setActiveGridSelection(std::nullopt);
        canvas_->setActiveFreeformSelection(*free);
        refresh();
        if (inputs_.onPreviewFreeform) {
            inputs_.onPreviewFreeform(*free);
        }
        return;
    }
    const auto grid = std::get<TesselGridSelection>(range);
    // The other kind is cleared first because commitActiveRange() and saveCurrentRangeAsPreset()
    // look at freeform before grid. A freeform range left over here could be applied in place of
    // the hovered grid preset.
    canvas_->setActiveFreeformSelection(std::nullopt);
    canvas_->setActiveGridSelection(grid);
    refresh();
    if (inputs_.onPreviewSelection) {
        inputs_.onPreviewSelection(grid);
    }
}

void TesselOverlayView::leavePreset(const TesselPreset& preset)
{
    // A leave counts only for the preset still marked as hovered. If another chip was entered
    // first, or a drag on the canvas took over, the newer range stays.
    if (hoveredPresetID_ != preset.id) {
        return;
    }
    hoveredPresetID_.reset();
    refreshChipLooks();
    // Both kinds are emptied; a range that was active before the hover is not brought back.
    canvas_->setActiveGridSelection(std::nullopt);
    canvas_->setActiveFreeformSelection(std::nullopt);
    refresh();
    clearPreviews();
}

// An empty range means "show nothing". Both callbacks are told, since the view does not record
// which kind was previewed last.
void TesselOverlayView::clearPreviews()
{
    if (inputs_.onPreviewSelection) {
        inputs_.onPreviewSelection(std::nullopt);
    }
    if (inputs_.onPreviewFreeform) {
        inputs_.onPreviewFreeform(std::nullopt);
    }
}

void TesselOverlayView::switchDisplay()
{
    const int count = static_cast<int>(inputs_.screens.size());
    if (count <= 0 || !inputs_.setSelectedScreenIndex) {
        return;
    }
    const int index = inputs_.selectedScreenIndex ? inputs_.selectedScreenIndex() : 0;
    // Wraps from the last screen to the first: with two screens, index 0 gives 1 and index 1 gives
    // 0. The count was tested above, so the remainder never divides by zero. refresh() reads the
    // index back through the callback, so the label shows what the owner accepted.
    inputs_.setSelectedScreenIndex((index + 1) % count);
    refresh();
    // Show the range again, on the newly chosen display.
    if (const auto free = activeFreeform()) {
        if (inputs_.onPreviewFreeform) {
            inputs_.onPreviewFreeform(*free);
        }
    } else if (const auto grid = activeSelection()) {
        if (inputs_.onPreviewSelection) {
            inputs_.onPreviewSelection(*grid);
        }
    }
}

void TesselOverlayView::saveCurrentRangeAsPreset()
{
    if (!inputs_.onSavePreset) {
        return;
    }
    // Stays empty when no range is active, and nothing is saved then. A freeform range goes before
    // a grid one, as in commitActiveRange().
    std::optional<TesselPreset> preset;
    if (const auto free = activeFreeform()) {
        preset = TesselPresets::fromFreeform(*free, TesselTexts::freeformPresetName(*free));
    } else if (const auto grid = activeSelection()) {
        preset = TesselPresets::fromGrid(*grid, TesselTexts::gridPresetName(*grid));
    }
    if (!preset) {
        return;
    }
    // "Saved" only once it is: a failed save has its own toast.
    QPointer<TesselOverlayView> self(this);
    // The callback holds a guarded pointer, so if it is called after the overlay has been
    // destroyed it does nothing.
    inputs_.onSavePreset(*preset, [self] {
        if (self) {
            self->showSavedFeedback();
        }
    });
}

// The flag changes only the save button's title and symbol, through refresh(). A single-shot timer
// lowers it after savedFeedbackMs and refreshes again to restore them.
void TesselOverlayView::showSavedFeedback()
{
    savedPresetFeedback_ = true;
    refresh();
    QPointer<TesselOverlayView> self(this);
    QTimer::singleShot(inputs_.savedFeedbackMs, this, [self] {
        if (self) {
            self->savedPresetFeedback_ = false;
            self->refresh();
        }
    });
}

// The result tells keyPressEvent() whether Return was used up. An active grid range counts as used
// even if no handler takes it; with no range at all the key is passed on.
bool TesselOverlayView::commitActiveRange()
{
    if (const auto free = activeFreeform(); free && inputs_.onCommitFreeform) {
        inputs_.onCommitFreeform(*free);
        return true;
    }
    if (const auto grid = activeSelection()) {
        if (inputs_.onCommitSelection) {
            inputs_.onCommitSelection(*grid);
        }
        return true;
    }
    return false;
}

// Positions count from one. With three presets, 3 applies the one at index 2, while 4 returns
// false and the key is left for others to handle.
bool TesselOverlayView::commitPresetAtPosition(int position)
{
    if (position < 1 || position > 9 || position > inputs_.presets.size()) {
        return false;
    }
    commitPreset(inputs_.presets[position - 1]);
    return true;
}

// Digit key codes are consecutive in Qt, so subtracting Key_0 gives the position: Key_5 becomes 5.
// Key_0 itself is outside the tested range.
void TesselOverlayView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (inputs_.onCancel) {
            inputs_.onCancel();
        }
        // Accepted even without a cancel handler, so Escape does not travel on to a parent widget.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (commitActiveRange()) {
            event->accept();
            return;
        }
        break;
    default:
        // Auto-repeat included: holding a digit keeps applying its preset.
        if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9
            && commitPresetAtPosition(event->key() - Qt::Key_0)) {
            event->accept();
            return;
        }
        break;
    }
    // Reached by keys that did nothing here. The base class ignores them, which lets Qt offer them
    // to the parent widget.
    QWidget::keyPressEvent(event);
}

// Calls the preview callbacks with an empty range even if nothing was being previewed, so whatever
// they capture must still exist when the overlay is hidden.
void TesselOverlayView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // No preview outlives the overlay.
    clearPreviews();
}

} // namespace qm
