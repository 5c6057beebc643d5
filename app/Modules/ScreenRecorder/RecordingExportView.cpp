/*
 * Builds the fixed-size export sheet once and afterwards only shows, hides and relabels its parts.
 * A click on a picker writes the choice to the model; the model's change signals all lead to
 * refresh, which reads the whole model again and sets the widgets from it, so a picker's highlight
 * follows the model and not the click. Buttons call the callbacks given to the constructor. The
 * model's exported path decides between the choices with Discard and Export, and the success card
 * with Done.
 */
#include "app/Modules/ScreenRecorder/RecordingExportView.hpp"

#include "app/App/PixelSizeText.hpp"
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportModel.hpp"
#include "app/UI/DesignSystem/FlowLayout.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"
#include "app/UI/DesignSystem/SpinningIndicator.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <tuple>

namespace qm {

namespace {

// The same 440 by 390 as RecordingExportSheetController::size, which the panel is shown with; the
// two must change together.
constexpr int exportSheetWidth = 440;
constexpr int exportSheetHeight = 390;
constexpr int itemSpacing = 14;
// The values behind the segments. A rate from outside, such as 12, is kept by the model but leaves
// its picker without a selection.
constexpr std::array<int, 3> gifFpsChoices{10, 15, 24};
constexpr std::array<double, 3> scaleChoices{0.5, 0.75, 1.0};

// Compares doubles exactly. That works for the scales because 0.5, 0.75 and 1.0 have exact binary
// forms and setScale receives elements of the same array.
template <typename T, std::size_t N> std::optional<int> indexOf(const std::array<T, N>& values, T value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// The picker arrives without a parent and belongs to the row from here on; the stretch pushes
// label and picker to opposite edges.
QWidget* optionRow(const QString& label, RecorderSegmentedPicker* picker, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QuietLabel(label, 12.5, QFont::Medium, &QuietAppearance::primary, row));
    layout->addStretch(1);
    picker->setParent(row);
    layout->addWidget(picker);
    return row;
}

QWidget* metricCell(const QString& title, QuietLabel* value, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* name = new QuietLabel(title, 10.5, QFont::Normal, &QuietAppearance::secondary, cell);
    // Shown whole too: a long name takes its room from the shorter cells (when the parts
    // scroll, their bar narrows the row).
    name->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    layout->addWidget(name);
    // The value label was made without a parent, and the cell owns it from here. The view may
    // still hold a pointer to it to change the text.
    value->setParent(cell);
    layout->addWidget(value);
    return cell;
}

QuietLabel* metricValue(const QString& text)
{
    auto* value = new QuietLabel(text, 12.5, QFont::DemiBold, &QuietAppearance::primary);
    // Short figures, shown whole: a longer one (a size with its unit) takes room from the others.
    value->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    value->setOwnDirection(true); // "1920 × 1080 px" in any language
    return value;
}

// An empty symbol gives a button with text only; an empty text is filled in later, as refresh does
// for the export button.
QuietButton* labelled(QuietButtonStyle::Variant variant, const QString& text, const QString& symbol, QWidget* parent)
{
    auto* button = new QuietButton(variant, text, parent);
    if (!symbol.isEmpty()) {
        button->setSymbol(symbol, 12);
    }
    return button;
}

} // namespace

// Creates the choices as well as the success card, the error line and the progress group, although
// they do not all apply at once. The refresh at the end hides what does not fit the model's state,
// so it has to come after the last widget it touches.
RecordingExportView::RecordingExportView(RecordingExportModel& model, Callbacks callbacks,
                                         const LocalizationManager& localization, QWidget* parent)
    : QWidget(parent), model_(&model), callbacks_(std::move(callbacks)), texts_(localization)
{
    setFixedSize(exportSheetWidth, exportSheetHeight);
    // The child widgets inherit this direction, so the rows mirror in a right-to-left language;
    // RecorderSegmentedPicker reads it when it places its segments.
    setLayoutDirection(localization.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->setSpacing(itemSpacing);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* badge = new SymbolView(QStringLiteral("film"), 15, &QuietPalette::accent, this);
    badge->setTile(QSize(34, 34), 9, [](const QPalette& p) {
        QColor c = QuietPalette::accent(p);
        c.setAlphaF(0.14);
        return c;
    });
    header->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A longer title or subtitle wraps; the parts below scroll should they no longer fit.
    for (auto [key, size, weight, color] :
         {std::tuple(QStringLiteral("module.recorder.export_title"), 14.5, QFont::DemiBold, &QuietAppearance::primary),
          std::tuple(QStringLiteral("module.recorder.export.subtitle"), 11.5, QFont::Normal,
                     &QuietAppearance::secondary)}) {
        auto* line = new QuietLabel(localization.string(key), size, weight, color, this);
        line->setWordWrap(true);
        titles->addWidget(line);
    }
    // The titles get the room that badge and close button leave, and wrap at that width.
    header->addLayout(titles, 1);
    closeButton_ = new QuietButton(QuietButtonStyle::Variant::ghost, QString(), this);
    closeButton_->setSymbol(QStringLiteral("xmark"), 11.5);
    closeButton_->setLabelFrame(QSize(24, 24));
    // This button stays enabled during an export; the controller then ignores the request, as its
    // onClose asks for an unforced close.
    connect(closeButton_, &QAbstractButton::clicked, this, [this] { callbacks_.onClose(); });
    header->addWidget(closeButton_);
    stack->addLayout(header);

    // Between header and footer: the metrics, the choices or the exported file, and the
    // error line. Where they need more than the fixed sheet has (a failure under the four
    // GIF rows, a language's long words) they scroll rather than the sheet growing.
    middle_ = new QScrollArea(this);
    middle_->setFrameShape(QFrame::NoFrame);
    middle_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the body follow the viewport's width, so long labels wrap there and the sheet's extra
    // content runs downwards.
    middle_->setWidgetResizable(true);
    QuietScrollBar::install(middle_);
    auto* body = new QWidget;
    auto* parts = new QVBoxLayout(body);
    parts->setContentsMargins(0, 0, 0, 0);
    // A card's shadow hangs below its surface: the next part stands the spacing below the
    // surface, not below the shadow.
    parts->setSpacing(itemSpacing - QuietCard::shadowExtent);
    // The scroll area owns the body from here. The body already has its layout, which QScrollArea
    // needs in order to show it.
    middle_->setWidget(body);
    body->setAutoFillBackground(false); // setWidget turned it on
    middle_->viewport()->setAutoFillBackground(false);
    // The middle takes the height left over, so header and footer stay in place while the parts
    // scroll.
    stack->addWidget(middle_, 1);

    // Metrics.
    auto* metrics = new QuietCard(12, 10, body);
    auto* metricRow = metrics->horizontal(16);
    // Kept in a member because the output size changes with the format, scale and quality;
    // duration and frame count belong to the clip and are set once.
    sizeValue_ = metricValue(PixelSizeText::of(model.outputSize(), localization));
    metricRow->addWidget(metricCell(localization.string(QStringLiteral("module.recorder.export.duration")),
                                    metricValue(model.formattedDuration()), metrics),
                         1);
    auto* d1 = new QuietDivider(0.45, metrics);
    // One pixel wide and 26 high, the divider stands upright between two cells.
    d1->setFixedSize(1, 26);
    metricRow->addWidget(d1);
    metricRow->addWidget(
        metricCell(localization.string(QStringLiteral("module.recorder.export.output_size")), sizeValue_, metrics), 1);
    auto* d2 = new QuietDivider(0.45, metrics);
    d2->setFixedSize(1, 26);
    metricRow->addWidget(d2);
    metricRow->addWidget(metricCell(localization.string(QStringLiteral("module.recorder.export.frames")),
                                    metricValue(QString::number(model.clip().frameCount)), metrics),
                         1);
    parts->addWidget(metrics);

    // Options.
    auto* options = new QuietCard(12, 10, body);
    options_ = options;
    auto* optionStack = options->vertical(12);
    QStringList formats;
    // Titles follow the order of allRecorderExportFormats, so the index of a clicked segment can
    // be used on that array directly. The other pickers are filled from their arrays in the same
    // way.
    for (RecorderExportFormat f : allRecorderExportFormats) {
        formats << title(f);
    }
    formatPicker_ = new RecorderSegmentedPicker(formats, 150);
    QStringList rates;
    for (int fps : gifFpsChoices) {
        rates << localization.string(QStringLiteral("module.recorder.fps"),
                                     {{QStringLiteral("count"), QString::number(fps)}});
    }
    fpsPicker_ = new RecorderSegmentedPicker(rates, 196);
    QStringList scales;
    for (double scale : scaleChoices) {
        // Rounded for the label only, 0.75 becoming 75; the model receives the value from
        // scaleChoices.
        scales << localization.string(QStringLiteral("module.recorder.percent"),
                                      {{QStringLiteral("percent"), QString::number(qRound(scale * 100))}});
    }
    scalePicker_ = new RecorderSegmentedPicker(scales, 180);
    QStringList qualities;
    for (RecorderQualityPreset q : allRecorderQualityPresets) {
        qualities << title(q, localization);
    }
    qualityPicker_ = new RecorderSegmentedPicker(qualities, 210);
    optionStack->addWidget(
        optionRow(localization.string(QStringLiteral("module.recorder.export.format")), formatPicker_, options));
    // A member, like fpsRow_, so both can be hidden for MP4; hiding the row alone would leave two
    // dividers in succession.
    fpsDivider_ = new QuietDivider(0.45, options);
    optionStack->addWidget(fpsDivider_);
    fpsRow_ = optionRow(localization.string(QStringLiteral("module.recorder.export.frame_rate")), fpsPicker_, options);
    optionStack->addWidget(fpsRow_);
    optionStack->addWidget(new QuietDivider(0.45, options));
    optionStack->addWidget(
        optionRow(localization.string(QStringLiteral("module.recorder.export.scale")), scalePicker_, options));
    optionStack->addWidget(new QuietDivider(0.45, options));
    optionStack->addWidget(
        optionRow(localization.string(QStringLiteral("module.recorder.export.quality")), qualityPicker_, options));
    parts->addWidget(options);
    // The index needs no check, since there is one title for each array element. Choosing the
    // current segment again has no effect, because the model ignores equal values.
    connect(formatPicker_, &RecorderSegmentedPicker::segmentChosen, this,
            [this](int i) { model_->setSelectedFormat(allRecorderExportFormats[static_cast<std::size_t>(i)]); });
    connect(fpsPicker_, &RecorderSegmentedPicker::segmentChosen, this,
            [this](int i) { model_->setGifFPS(gifFpsChoices[static_cast<std::size_t>(i)]); });
    connect(scalePicker_, &RecorderSegmentedPicker::segmentChosen, this,
            [this](int i) { model_->setScale(scaleChoices[static_cast<std::size_t>(i)]); });
    connect(qualityPicker_, &RecorderSegmentedPicker::segmentChosen, this,
            [this](int i) { model_->setQuality(allRecorderQualityPresets[static_cast<std::size_t>(i)]); });

    // Success.
    auto* success = new QuietCard(14, 10, body);
    success_ = success;
    auto* successStack = success->vertical(12);
    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(10);
    fileRow->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 18, &QuietPalette::positive, success));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    fileName_ = new QuietLabel({}, 13, QFont::DemiBold, &QuietAppearance::primary, success);
    folder_ = new QuietLabel({}, 11, QFont::Normal, &QuietAppearance::secondary, success);
    for (QuietLabel* label : {fileName_, folder_}) {
        // Cut in the middle, a long file name keeps its beginning and its suffix.
        label->setElideMode(Qt::ElideMiddle);
        label->setOwnDirection(true);
    }
    names->addWidget(fileName_);
    names->addWidget(folder_);
    fileRow->addLayout(names, 1);
    successStack->addLayout(fileRow);
    // A long "Show in Folder" goes to a second row rather than out of the card.
    auto* actionsBox = new QWidget(success);
    auto* actions = new FlowLayout(8, 8, actionsBox);
    actions->setContentsMargins(0, 0, 0, 0);
    // One handler serves the three actions: `callback` points to a member of Callbacks. The path
    // is read from the model at the click, because there is none yet when the buttons are made.
    const auto action = [&](const QString& text, const QString& symbol,
                            std::function<void(const QString&)> RecordingExportView::Callbacks::*callback) {
        auto* button = labelled(QuietButtonStyle::Variant::secondary, text, symbol, actionsBox);
        connect(button, &QAbstractButton::clicked, this, [this, callback] {
            if (model_ && model_->exportedPath()) {
                (callbacks_.*callback)(*model_->exportedPath());
            }
        });
        actions->addWidget(button);
        return button;
    };
    action(localization.string(QStringLiteral("module.recorder.export.copy_file")), QStringLiteral("doc.on.doc"),
           &Callbacks::onCopyFile);
    action(localization.string(QStringLiteral("module.recorder.export.copy_path")), QStringLiteral("link"),
           &Callbacks::onCopyPath);
    // "Finder" is the key of this text in every language table.
    showInFolderButton_ =
        action(localization.string(QStringLiteral("Finder")), QStringLiteral("folder"), &Callbacks::onShowInFolder);
    successStack->addWidget(actionsBox);
    parts->addWidget(success);

    // Error line.
    errorRow_ = new QWidget(body);
    auto* errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(6);
    errorLayout->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle"), 11.5, &QuietPalette::critical, errorRow_), 0,
        Qt::AlignTop);
    errorLabel_ = new QuietLabel({}, 11.5, QFont::Normal, &QuietPalette::critical, errorRow_);
    errorLabel_->setWordWrap(true, 2);
    errorLayout->addWidget(errorLabel_, 1);
    parts->addWidget(errorRow_);
    // Takes up spare height, so the parts stay at the top when they are shorter than the scroll
    // area.
    parts->addStretch(1);

    // Footer.
    auto* footer = new QHBoxLayout;
    progress_ = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(progress_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(8);
    spinner_ = new SpinningIndicator(progress_);
    progressLayout->addWidget(spinner_);
    progressLabel_ = new QuietLabel({}, 12, QFont::Normal, &QuietAppearance::secondary, progress_);
    progressLayout->addWidget(progressLabel_);
    footer->addWidget(progress_);
    // Holds progress and buttons at opposite ends, so the buttons do not move when the progress
    // group appears.
    footer->addStretch(1);
    discardButton_ = labelled(QuietButtonStyle::Variant::ghost,
                              localization.string(QStringLiteral("module.recorder.export.discard")), {}, this);
    exportButton_ = labelled(QuietButtonStyle::Variant::primary, {}, QStringLiteral("square.and.arrow.down"), this);
    doneButton_ = labelled(QuietButtonStyle::Variant::primary,
                           localization.string(QStringLiteral("module.recorder.export.done")), {}, this);
    // Discard and Done share onClose: either way the sheet closes and the temporary clip is
    // deleted, while an exported file stays.
    connect(discardButton_, &QAbstractButton::clicked, this, [this] { callbacks_.onClose(); });
    connect(doneButton_, &QAbstractButton::clicked, this, [this] { callbacks_.onClose(); });
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { callbacks_.onExport(); });
    footer->addWidget(discardButton_);
    footer->addWidget(exportButton_);
    footer->addWidget(doneButton_);
    stack->addLayout(footer);

    // An action that sets several values runs refresh several times, so refresh has to cope with
    // the states in between. When an export starts, for example, the exporting flag is already set
    // while the old error is still there.
    for (auto signal : {&RecordingExportModel::selectedFormatChanged, &RecordingExportModel::gifFPSChanged,
                        &RecordingExportModel::scaleChanged, &RecordingExportModel::qualityChanged,
                        &RecordingExportModel::isExportingChanged, &RecordingExportModel::exportedPathChanged,
                        &RecordingExportModel::errorMessageChanged}) {
        connect(&model, signal, this, &RecordingExportView::refresh);
    }
    // The initial values send no signal, so the first state is applied by hand.
    refresh();
}

// Sets the parts from the model without asking what has changed, so the order of the signals does
// not matter. It must not call the model's setters, whose signals would bring it back here.
void RecordingExportView::refresh()
{
    // A forced close during an export destroys the model while the view still exists; there is
    // nothing left to show then.
    if (!model_) {
        return;
    }
    const RecordingExportModel& m = *model_;
    const bool gif = m.selectedFormat() == RecorderExportFormat::gif;
    const bool exported = m.exportedPath().has_value();
    sizeValue_->setText(PixelSizeText::of(m.outputSize(), texts_));
    formatPicker_->setSelectedIndex(gif ? 0 : 1);
    fpsPicker_->setSelectedIndex(indexOf(gifFpsChoices, m.gifFPS()));
    scalePicker_->setSelectedIndex(indexOf(scaleChoices, m.scale()));
    // The enumerator's number is the segment index, because enum and allRecorderQualityPresets
    // have the same order: balanced gives 1.
    qualityPicker_->setSelectedIndex(static_cast<int>(m.quality()));
    fpsRow_->setVisible(gif);
    fpsDivider_->setVisible(gif);
    options_->setVisible(!exported);
    success_->setVisible(exported);
    if (exported) {
        // For /videos/demo.gif the upper line shows demo.gif and the lower one /videos.
        const QFileInfo file(*m.exportedPath());
        fileName_->setText(file.fileName());
        folder_->setText(file.absolutePath());
    }
    errorRow_->setVisible(m.errorMessage().has_value());
    // No message counts as empty text, so the label is emptied as its row is hidden. An unchanged
    // text skips the new layout.
    if (const QString error = m.errorMessage().value_or(QString()); error != errorLabel_->text()) {
        errorLabel_->setText(error);
        // The sheet's layout keeps the row's last height for a width: a new text may
        // need another line.
        errorRow_->updateGeometry();
    }
    progress_->setVisible(m.isExporting());
    const LocalizationManager::Replacements format = {{QStringLiteral("format"), title(m.selectedFormat())}};
    progressLabel_->setText(texts_.string(QStringLiteral("module.recorder.export.encoding"), format));
    exportButton_->setText(texts_.string(QStringLiteral("module.recorder.export.export"), format));
    discardButton_->setVisible(!exported);
    exportButton_->setVisible(!exported);
    doneButton_->setVisible(exported);
    // The controller would ignore both clicks during an export; disabling the buttons makes that
    // visible.
    discardButton_->setEnabled(!m.isExporting());
    exportButton_->setEnabled(!m.isExporting());
    // Scrolls when an error appears, not on later refreshes while it stays, so a user who has
    // scrolled away is not pulled back. Starting an export clears the message, so a second failure
    // scrolls again.
    if (m.errorMessage() && !errorShown_) {
        // Said where it is seen, once laid out: below the choices when they leave room.
        QMetaObject::invokeMethod(
            this, [this] { middle_->ensureWidgetVisible(errorRow_, 0, 0); }, Qt::QueuedConnection);
    }
    // Updated last, so the test above compares with the previous refresh.
    errorShown_ = m.errorMessage().has_value();
}

void RecordingExportView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QuietPalette::hairlineBorder(palette()), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel line on whole pixels instead of across two. The
    // radius has to match the panel's cornerRadius of 16 in sheetConfiguration, or line and panel
    // edge would part at the corners.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace qm
