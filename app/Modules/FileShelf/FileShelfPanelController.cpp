/*
 * Runs the shelf's floating panel and its preview window over one store of staged items. Both
 * windows are built when first needed and then reused; showing and dismissing are fades, and a
 * generation counter tells a late fade-out that a newer show has taken over. Drops, the file
 * picker and the tray's buttons change the store, after which refreshQuickLookIfVisible brings an
 * open preview in line or closes it when nothing is left. The panel's position is held in frame_,
 * which has to follow every move, because screen clamping and the preview's placement read it.
 */
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/FileShelf/FileShelfDropContainerView.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/Modules/FileShelf/FileShelfTrayView.hpp"
#include "app/Modules/FileShelf/FileShelfWindow.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/Screens.hpp"

#include <QEasingCurve>
#include <QImage>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Stands in when neither the pointer's screen nor a main screen is reported, so placement always
// has a rectangle to work with.
const QRectF noScreenArea(0, 0, 1440, 900);

// An easing curve from (0, 0) to (1, 1), shaped by the two control points.
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// The first image a drop offers, also when it comes only as PNG or TIFF bytes.
QImage droppedImage(const QMimeData& data)
{
    // Image data that turns out null is no failure yet: the raw PNG bytes are tried next, then the
    // TIFF bytes.
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            return image;
        }
    }
    for (const char* format : {"image/png", "image/tiff"}) {
        const QString type = QString::fromLatin1(format);
        if (data.hasFormat(type)) {
            const QImage image = QImage::fromData(data.data(type));
            if (!image.isNull()) {
                return image;
            }
        }
    }
    return {};
}

// The first text a drop offers; links that are not files count as text.
QString droppedText(const QMimeData& data)
{
    // Plain text wins over links. Only when it is missing or empty are the links that are not
    // local files joined, one to a line.
    if (data.hasText() && !data.text().isEmpty()) {
        return data.text();
    }
    QStringList links;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) {
            links << url.toString();
        }
    }
    return links.join(QLatin1Char('\n'));
}

} // namespace

FileShelfPanelController::FileShelfPanelController(ModuleContext& context, QObject* parent)
    : QObject(parent), context_(context), store_(std::make_unique<FileShelfStore>())
{
    // The clamping waits for the next turn of the event loop, so it runs after the screen change
    // has been handled by everyone listening.
    connect(context.platform().screens.get(), &Screens::screensChanged, this,
            [this] { QTimer::singleShot(0, this, &FileShelfPanelController::clampToScreens); });
    // Items also go when a look at the files finds them gone, after the call that asked.
    connect(store_.get(), &FileShelfStore::itemsChanged, this, &FileShelfPanelController::refreshQuickLookIfVisible);
}

// The fade is stopped first because it drives the panel's opacity. Both windows then go while the
// store still exists, since the tray inside the panel was built on a reference to it.
FileShelfPanelController::~FileShelfPanelController()
{
    if (fade_) {
        fade_->stop();
    }
    preview_.reset();
    panel_.reset();
}

// ------------------------------------------------------------------ the panel

void FileShelfPanelController::ensurePanel()
{
    if (panel_) {
        return;
    }
    const bool compositing = context_.platform().panelWindowing->isCompositing();
    panel_ = std::make_unique<FileShelfWindow>(*this, compositing);
    panel_->resize(panelSize.toSize());
    // Keeps frame_ right when the panel is moved by other means than place.
    panel_->onMoved = [this](QPointF origin) { frame_ = QRectF(origin, panelSize); };

    FileShelfDropContainerView* target = panel_->dropContainer();
    QPointer<FileShelfPanelController> self(this);
    target->onDragEntered = [self] {
        if (self) {
            self->store_->setDropTargeted(true);
        }
    };
    target->onDragExited = [self] {
        if (self) {
            self->store_->setDropTargeted(false);
        }
    };
    target->onDropPasteboard = [self](const QMimeData& data) { return self && self->handleDroppedPasteboard(data); };

    // Title and direction are read once, when the panel is built.
    const LocalizationManager& texts = context_.localization();
    auto* tray = new FileShelfTrayView(*store_, texts);
    tray->onQuickLook = [self](std::optional<QUuid> id) {
        if (self) {
            self->triggerQuickLook(id);
        }
    };
    tray->onAddFilesPicker = [self] {
        if (self) {
            self->presentOpenFilePicker();
        }
    };
    tray->onRemoveItem = [self](QUuid id) {
        if (self) {
            self->store_->removeItem(id);
            self->refreshQuickLookIfVisible();
        }
    };
    tray->onClearAll = [self] {
        if (self) {
            self->store_->clearAll();
            self->refreshQuickLookIfVisible();
        }
    };
    tray->onClose = [self] {
        if (self) {
            self->dismiss();
        }
    };
    panel_->setContent(tray);
    tray_ = tray;
}

// Centres the panel across the pointer and sets its height so that the pointer lies
// pointerHeightRatio of the way up from the bottom edge. A height of 400 with a ratio of 0.25, for
// example, would put the top edge 300 above the pointer. The result is then held inside the area,
// edgeInset away from its sides.
QPointF FileShelfPanelController::nearCursorOrigin(QPointF cursor, const QRectF& area)
{
    const double w = panelSize.width();
    const double h = panelSize.height();
    // When the area is too small, the right and the top limits win.
    const double x = std::min(std::max(cursor.x() - w / 2, area.left() + edgeInset), area.right() - w - edgeInset);
    const double above = h - pointerHeightRatio * h; // from the panel's top edge to the pointer
    const double y = std::max(std::min(cursor.y() - above, area.bottom() - h - edgeInset), area.top() + edgeInset);
    return {x, y};
}

QPointF FileShelfPanelController::rightEdgeOrigin(const QRectF& area)
{
    return {area.right() - panelSize.width() - rightEdgeInset, area.center().y() - panelSize.height() / 2};
}

QRectF FileShelfPanelController::currentArea() const
{
    const Screens& screens = *context_.platform().screens;
    // The screen under the pointer is preferred, then the main screen, then the fixed area.
    std::optional<ScreenInfo> screen = screens.screenContaining(screens.cursorLocation());
    if (!screen) {
        screen = screens.mainScreen();
    }
    return screen ? screen->visibleFrame : noScreenArea;
}

void FileShelfPanelController::place(QPointF origin)
{
    // frame_ keeps the exact origin while the window gets whole pixels. The panel must exist
    // before this is called.
    frame_ = QRectF(origin, panelSize);
    panel_->setGeometry(static_cast<int>(std::round(origin.x())), static_cast<int>(std::round(origin.y())),
                        static_cast<int>(panelSize.width()), static_cast<int>(panelSize.height()));
}

// A panel fading out is still on screen but counts as hidden here, so that toggling it then shows
// it again.
bool FileShelfPanelController::isVisible() const { return panel_ && panel_->isVisible() && !dismissing_; }

void FileShelfPanelController::setVisibleState(bool visible)
{
    // Showing a shelf that is already shown, or dismissing it twice, sends no second signal.
    if (visible != visibleState_) {
        visibleState_ = visible;
        emit visibilityChanged(visible);
    }
}

void FileShelfPanelController::show(bool nearCursor)
{
    // Items whose files are found missing may leave the store only after this call; the
    // constructor's connection then refreshes the preview.
    store_->pruneMissingFiles();
    ensurePanel();
    // A dismissal still fading out is cancelled: its completion finds a newer generation.
    ++generation_;
    dismissing_ = false;
    if (fade_) {
        fade_->stop();
    }
    // A panel still on screen, also one caught in its fade-out, keeps its place; only a hidden one
    // is positioned anew.
    if (!panel_->isVisible()) {
        const Screens& screens = *context_.platform().screens;
        place(nearCursor ? nearCursorOrigin(screens.cursorLocation(), currentArea()) : rightEdgeOrigin(currentArea()));
    }
    // Set before the window is shown, or it would flash up at full opacity ahead of the fade.
    panel_->setWindowOpacity(0.0);
    panel_->show();
    panel_->raise();
    panel_->makeKey();
    auto* fade = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
    fade->setDuration(fadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(bezier(QPointF(0.0, 0.0), QPointF(0.58, 1.0)));
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    setVisibleState(true);
}

void FileShelfPanelController::dismiss()
{
    // Comes before the panel's own checks, so a preview is closed even when the panel is already
    // hidden.
    if (isPreviewVisible()) {
        closePreview();
    }
    if (!panel_ || !panel_->isVisible() || dismissing_) {
        return;
    }
    // The fade-out carries this number to its end. If it took 5 and a show then moved the counter
    // to 6, finishDismissal(5) does nothing and the panel stays.
    const std::uint64_t generation = ++generation_;
    dismissing_ = true;
    if (fade_) {
        fade_->stop();
    }
    auto* fade = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
    fade->setDuration(fadeOutMs);
    // Starts from the present opacity, so dismissing a panel that has only faded in to 0.4 goes
    // down from 0.4 without a jump.
    fade->setStartValue(panel_->windowOpacity());
    fade->setEndValue(0.0);
    fade->setEasingCurve(bezier(QPointF(0.25, 0.1), QPointF(0.25, 1.0)));
    QPointer<FileShelfPanelController> self(this);
    connect(fade, &QPropertyAnimation::finished, this, [self, generation] {
        // Hiding waits for the next turn of the event loop, outside the animation's own finished
        // signal.
        QTimer::singleShot(0, self, [self, generation] {
            if (self) {
                self->finishDismissal(generation);
            }
        });
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Told as the fade begins and not when it ends, in step with isVisible, which is already
    // false.
    setVisibleState(false);
}

void FileShelfPanelController::finishDismissal(std::uint64_t generation)
{
    // A show since the dismissal began owns the panel now.
    if (!panel_ || generation != generation_ || !dismissing_) {
        return;
    }
    dismissing_ = false;
    panel_->hide();
    // Restored only once the window is hidden, so the panel does not flash back at full opacity.
    panel_->setWindowOpacity(1.0);
}

void FileShelfPanelController::toggle()
{
    if (isVisible()) {
        dismiss();
    } else {
        show(false);
    }
}

void FileShelfPanelController::clampToScreens()
{
    // A hidden panel needs no correcting, as show works out a new position for it.
    if (!panel_ || !panel_->isVisible()) {
        return;
    }
    if (const auto clamped = FloatingPanelController::clampedFrame(frame_, context_.platform().screens->screens())) {
        if (clamped->topLeft() != frame_.topLeft()) {
            place(clamped->topLeft());
        }
    }
}

// ------------------------------------------------------------------ staging

bool FileShelfPanelController::handleDroppedPasteboard(const QMimeData& data)
{
    // The drop ends the drag, so the target state is switched off whatever the data turns out to
    // hold.
    store_->setDropTargeted(false);
    QList<QUrl> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            files << url;
        }
    }
    // Local files take precedence over everything else: a drop with one file and one web link
    // stages the file and ignores the link. The drop counts as refused when the store adds none of
    // them, and image or text is not tried instead.
    if (!files.isEmpty()) {
        const int added = store_->addFileURLs(files);
        refreshQuickLookIfVisible();
        return added > 0;
    }
    const QImage image = droppedImage(data);
    if (!image.isNull()) {
        const bool staged = store_->addImage(image, QStringLiteral("Image"));
        refreshQuickLookIfVisible();
        if (!staged) {
            reportUnusableFolder();
        }
        return staged;
    }
    const QString text = droppedText(data);
    if (!text.isEmpty()) {
        const bool staged = store_->addText(text);
        refreshQuickLookIfVisible();
        if (!staged) {
            reportUnusableFolder();
        }
        return staged;
    }
    return false;
}

void FileShelfPanelController::reportUnusableFolder()
{
    // Only a folder that failed its safety check is worth a word; other failures of a
    // temporary file are left silent.
    if (const auto* problem = std::get_if<RuntimeFolderError>(&store_->tempDirectory())) {
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("module.fileshelf.cannot_keep"),
                                           {{QStringLiteral("reason"), problem->message}}),
            QStringLiteral("exclamationmark.triangle"), true, 3.0);
    }
}

void FileShelfPanelController::presentOpenFilePicker()
{
    // Remembered before the dialog opens: a hidden panel is not used as the dialog's parent, nor
    // given the focus afterwards.
    const bool wasVisible = isVisible();
    const auto chosen = context_.fileDialogs().chooseItemsToOpen(
        OpenItemsRequest{context_.localization().string(QStringLiteral("module.fileshelf.add_files_dialog")),
                         {},
                         wasVisible ? panel_.get() : nullptr});
    // Asked again because the shelf may have been dismissed while the dialog was open.
    if (wasVisible && panel_ && isVisible()) {
        panel_->makeKey();
    }
    // A cancelled dialog and an empty choice both leave the store as it is.
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    QList<QUrl> urls;
    for (const QString& path : *chosen) {
        urls << QUrl::fromLocalFile(path);
    }
    store_->addFileURLs(urls);
    refreshQuickLookIfVisible();
}

// ------------------------------------------------------------------ preview

bool FileShelfPanelController::isPreviewVisible() const { return preview_ && preview_->isVisible(); }

void FileShelfPanelController::ensurePreview()
{
    if (preview_) {
        return;
    }
    preview_ = std::make_unique<FileShelfPreviewWindow>(context_.platform().panelWindowing->isCompositing(),
                                                        context_.localization());
    QPointer<FileShelfPanelController> self(this);
    preview_->onCloseRequested = [self] {
        if (self) {
            self->closePreview();
        }
    };
}

void FileShelfPanelController::closePreview()
{
    if (!preview_) {
        return;
    }
    // The focus moves first: a focused window that vanishes leaves the focus to the
    // window manager, which gives it elsewhere.
    if (isVisible()) {
        panel_->makeKey();
    }
    // Only hidden and not destroyed, so ensurePreview finds it again next time.
    preview_->hide();
}

// The paths keep the store's order, so an index from the store's indexOf also points at the right
// page of the preview.
void FileShelfPanelController::collectPreviewPaths()
{
    previewPaths_.clear();
    previewPaths_.reserve(store_->items().size());
    for (const FileShelfItem& item : store_->items()) {
        previewPaths_ << item.path;
    }
}

void FileShelfPanelController::refreshQuickLookIfVisible()
{
    // What a hidden preview would page through is gathered when it opens.
    if (!isPreviewVisible()) {
        previewPaths_ = {};
        return;
    }
    collectPreviewPaths();
    // When the last item has gone there is nothing to page through, so the preview closes.
    if (previewPaths_.isEmpty()) {
        closePreview();
    } else {
        preview_->reloadData(previewPaths_);
    }
}

// With an id, selects that item and shows it, also in a preview that is already open. Without one,
// it works as a toggle that keeps the present selection, or takes the first item if there is none.
void FileShelfPanelController::triggerQuickLook(const std::optional<QUuid>& itemID)
{
    store_->pruneMissingFiles();
    if (store_->items().isEmpty()) {
        // With nothing staged this closes a preview that is still open.
        refreshQuickLookIfVisible();
        return;
    }
    if (itemID) {
        store_->setSelectedItemID(*itemID);
    } else if (!store_->selectedItemID()) {
        store_->setSelectedItemID(store_->items().constFirst().id);
    }
    collectPreviewPaths();
    // The panel is raised before the preview, so the preview ends up in front of it.
    if (isVisible()) {
        panel_->raise();
    }
    ensurePreview();
    if (preview_->isVisible() && !itemID) {
        closePreview();
        return;
    }
    const std::optional<QUuid>& selected = store_->selectedItemID();
    // A selected id that yields a negative index falls back to the first page through the max
    // below.
    const int index = selected ? store_->indexOf(*selected) : 0;
    preview_->setItems(previewPaths_, std::max(index, 0));
    // Placed only as it opens; a preview already on screen stays where it is and just changes its
    // page.
    if (!preview_->isVisible()) {
        const Screens& screens = *context_.platform().screens;
        // Opens on the screen holding the panel's centre. With the panel hidden, or its centre on
        // no screen, the pointer's screen is used.
        std::optional<ScreenInfo> screen = isVisible() ? screens.screenContaining(frame_.center()) : std::nullopt;
        const QRectF area = screen ? screen->visibleFrame : currentArea();
        const QSizeF size(FileShelfPreviewWindow::windowWidth, FileShelfPreviewWindow::windowHeight);
        const QPointF origin = FloatingPanelController::centeredOrigin(area, size, 0.5);
        preview_->move(static_cast<int>(std::round(origin.x())), static_cast<int>(std::round(origin.y())));
    }
    preview_->show();
    preview_->raise();
    preview_->makeKey();
}

} // namespace qm
