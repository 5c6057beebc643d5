/*
 * Shows one file of a list at a time as a picture, as text, or as an icon with its name. A change
 * of file goes through load(), which blanks the content and hands the path to a one-thread pool;
 * read() fills a Reading there, and a queued call brings it back to present() on the window's own
 * thread. The counter readings_ ties the two ends together: load() and hiding both raise it, so an
 * answer carrying an older number is dropped. Widgets are touched on the window's thread alone,
 * while read() is static and works from its arguments.
 */
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"

#include "app/App/PiecedPlainTextEdit.hpp"
#include "app/App/PixelSizeText.hpp"
#include "app/Modules/FileShelf/FileShelfIcons.hpp"
#include "app/Modules/FileShelf/ShelfFileInspector.hpp"
#include "app/Modules/FileShelf/ShelfFileKindText.hpp"
#include "app/Modules/FileShelf/ShelfFileType.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/Engines/ByteCountText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace qm {

namespace {

// Lines per text block in shownForm(): 15 line separators, then one real line feed.
constexpr int linesPerBlock = 16;

constexpr double previewCornerRadius = 12;
constexpr int previewIconSide = 96;

// The image, fitted into the view without enlarging it beyond its own size.
class ImageView final : public QWidget {
public:
    // Keeps a reference, not a copy: the window assigns its image_ and calls update(), and the
    // next paint shows the new picture. The image passed in must therefore outlive the painting,
    // and a temporary would dangle.
    ImageView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (image_.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Size in logical pixels: 1376 x 800 pixels at a device pixel ratio of 2 count as 688 x
        // 400 here.
        const QSizeF natural = QSizeF(image_.size()) / image_.devicePixelRatio();
        QSizeF shown = natural;
        if (shown.width() > width() || shown.height() > height()) {
            shown.scale(QSizeF(size()), Qt::KeepAspectRatio);
        }
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter.drawImage(target, image_);
    }

private:
    const QImage& image_;
};

// A file that is neither image nor text: its icon and name.
class IconView final : public QWidget {
public:
    using QWidget::QWidget;
    void setFile(const QString& name, const QIcon& icon)
    {
        icon_ = icon;
        name_ = name;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Centred, then raised by 16 to leave room for the name below. In a view 720 wide the box
        // starts at x = (720 - 96) / 2 = 312.
        const QRect box((width() - previewIconSide) / 2, (height() - previewIconSide) / 2 - 16, previewIconSide,
                        previewIconSide);
        icon_.paint(&painter, box);
        painter.setFont(QuietAppearance::font(13, QFont::Medium));
        painter.setPen(QuietAppearance::primary(QuietAppearance::appearancePalette(this)));
        // A file's name reads in its own direction.
        painter.setLayoutDirection(Qt::LayoutDirectionAuto);
        painter.drawText(QRect(16, box.bottom() + 10, width() - 32, 24), Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(name_, Qt::ElideMiddle, width() - 32));
    }

private:
    QIcon icon_;
    QString name_;
};

// The button takes no focus, so Space and the arrow keys keep reaching the window's
// keyPressEvent() after a click; a focused button would treat Space as a press of itself.
PlainSymbolButton* previewHeaderButton(const QString& symbol, const QString& toolTip, QWidget* parent)
{
    auto* button = new PlainSymbolButton(symbol, 12, &QuietAppearance::secondary, parent);
    button->setFixedSize(24, 24);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The text as the view shows it: every line break a line feed, and lines grouped into
// blocks.
QString shownForm(QString text)
{
    if (text.contains(QLatin1Char('\r'))) {
        // Pairs go first. Were the lone carriage returns replaced before them, "a\r\nb" would
        // become "a\n\nb" and gain an empty line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    // A block per line makes a long text slow to load; lines are grouped into blocks
    // instead, joined by line separators, which show and copy as line breaks.
    int inBlock = 0;
    for (QChar& c : text) {
        if (c != QLatin1Char('\n')) {
            continue;
        }
        // Breaks 1 to 15 of a block become line separators; break 16 stays a line feed, ends the
        // block and starts the count again. One character replaces another, so the text keeps its
        // length.
        if (++inBlock < linesPerBlock) {
            c = QChar::LineSeparator;
        } else {
            inBlock = 0;
        }
    }
    return text;
}

// Changes `reading` only once a picture has been decoded. On failure the content stays as it was,
// which lets read() try the file as text or leave it with its icon.
void readImage(QFile& file, QSize room, FileShelfPreviewWindow::Reading& reading)
{
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Asks for the dimensions without decoding the picture. Some formats can't tell; the size is
    // then invalid, the picture is decoded unscaled and the details line leaves out the
    // dimensions.
    const QSize natural = reader.size();
    // Decode no more pixels than the window can show.
    if (natural.isValid() && (natural.width() > room.width() || natural.height() > room.height())) {
        // At least one pixel each way: 10000 x 1 scaled into 688 x 400 gives 688 x 0 in whole
        // numbers, which would leave nothing to decode.
        reader.setScaledSize(natural.scaled(room, Qt::KeepAspectRatio).expandedTo({1, 1}));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return;
    }
    reading.image = std::move(image);
    // The size before scaling, so the details line gives the picture's own dimensions and
    // present() can tell that it was scaled down.
    reading.pixelSize = natural;
    reading.content = FileShelfPreviewWindow::Content::image;
}

void readText(QFile& file, FileShelfPreviewWindow::Reading& reading)
{
    const QByteArray bytes = file.read(FileShelfPreviewWindow::textLimitBytes);
    // Asked after the read: a file of exactly 1048576 bytes is at its end and not truncated, one
    // byte more and it is.
    reading.truncated = !file.atEnd();
    // A character cut at the limit stays in the decoder instead of showing as garbage.
    QStringDecoder decoder(QStringDecoder::Utf8);
    reading.text = shownForm(decoder.decode(bytes));
    reading.content = FileShelfPreviewWindow::Content::text;
}

} // namespace

FileShelfPreviewWindow::FileShelfPreviewWindow(bool compositing, const LocalizationManager& texts)
    : ShelfFloatingWindow(compositing, previewCornerRadius), texts_(texts)
{
    reader_.setObjectName(QStringLiteral("Quillmoor shelf preview"));
    // One thread, so files are read one after another and a waiting one can still be dropped by
    // clear() before it starts.
    reader_.setMaxThreadCount(1);
    // The thread ends once it has nothing to do instead of idling between files.
    reader_.setExpiryTimeout(0);
    setLayoutDirection(texts.layoutDirection());
    setFixedSize(windowWidth, windowHeight);
    GlassBackground* surface = glass();
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 10, 12, 10);
    header->setSpacing(8);
    title_ = new QuietLabel(QString(), 13, QFont::DemiBold, &QuietAppearance::primary, surface);
    title_->setOwnDirection(true); // the file's name
    header->addWidget(title_, 1);
    counter_ = new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, surface);
    header->addWidget(counter_);
    auto* previous =
        previewHeaderButton(QStringLiteral("chevron.left"), text("module.fileshelf.preview.previous"), surface);
    connect(previous, &QAbstractButton::clicked, this, &FileShelfPreviewWindow::showPrevious);
    previous_ = previous;
    header->addWidget(previous);
    auto* next = previewHeaderButton(QStringLiteral("chevron.right"), text("module.fileshelf.preview.next"), surface);
    connect(next, &QAbstractButton::clicked, this, &FileShelfPreviewWindow::showNext);
    next_ = next;
    header->addWidget(next);
    auto* close = previewHeaderButton(QStringLiteral("xmark"), text("module.fileshelf.preview.close"), surface);
    connect(close, &QAbstractButton::clicked, this, &FileShelfPreviewWindow::closeFromInside);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, surface));

    // The image, text, icon and empty views share the middle of the column with equal stretch.
    // present() shows exactly one of them, which then takes all the room between header and
    // footer.
    imageView_ = new ImageView(image_, surface);
    column->addWidget(imageView_, 1);
    textView_ = new PiecedPlainTextEdit(surface);
    textView_->setReadOnly(true);
    textView_->setUndoRedoEnabled(false);
    textView_->setFrameShape(QFrame::NoFrame);
    // Without focus the text view leaves the paging and closing keys to the window; text can still
    // be selected with the mouse.
    textView_->setFocusPolicy(Qt::NoFocus);
    textView_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    textView_->setFont(fixed);
    textView_->viewport()->setAutoFillBackground(false);
    textView_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    textView_->document()->setDocumentMargin(14);
    column->addWidget(textView_, 1);
    iconView_ = new IconView(surface);
    column->addWidget(iconView_, 1);
    // Holds the content's place while the file is read.
    emptyView_ = new QWidget(surface);
    column->addWidget(emptyView_, 1);

    column->addWidget(new QuietDivider(0.45, surface));
    auto* footer = new QVBoxLayout();
    footer->setContentsMargins(16, 9, 16, 10);
    footer->setSpacing(2);
    details_ = new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, surface);
    footer->addWidget(details_);
    place_ = new QuietLabel(QString(), 11, QFont::Normal, &QuietAppearance::tertiary, surface);
    place_->setOwnDirection(true); // its folder
    footer->addWidget(place_);
    column->addLayout(footer);
    // Comes last, since load() fills the labels, buttons and views made above. The list is still
    // empty, so this only sets the blank state.
    load();
}

QString FileShelfPreviewWindow::currentPath() const
{
    return current_ >= 0 && current_ < paths_.size() ? paths_.at(current_) : QString();
}

void FileShelfPreviewWindow::setItems(const QStringList& paths, int index)
{
    paths_ = paths;
    // The empty list needs its own case: std::clamp must not be given an upper bound of -1 below
    // its lower bound of 0. With three paths, index 5 becomes 2.
    current_ = paths_.isEmpty() ? 0 : std::clamp(index, 0, static_cast<int>(paths_.size()) - 1);
    load();
}

// Follows the shown file by path, not by index. Showing b in [a, b, c], a new list [b, c] moves
// the index to 0 and refreshes just the counter and buttons. With [a, c] b is gone, so index 1 is
// kept and c is loaded; an index past the new end is clamped. A path listed twice resolves to its
// first place.
void FileShelfPreviewWindow::reloadData(const QStringList& paths)
{
    const QString shown = currentPath();
    const int kept = shown.isEmpty() ? -1 : static_cast<int>(paths.indexOf(shown));
    if (kept < 0) {
        setItems(paths, current_);
        return;
    }
    paths_ = paths;
    current_ = kept;
    showPosition();
}

void FileShelfPreviewWindow::setCurrentIndex(int index)
{
    if (paths_.isEmpty()) {
        return;
    }
    const int clamped = std::clamp(index, 0, static_cast<int>(paths_.size()) - 1);
    // Paging past either end clamps back to the current index and so doesn't read the file again.
    if (clamped != current_) {
        current_ = clamped;
        load();
    }
}

QString FileShelfPreviewWindow::title() const { return title_->text(); }

QString FileShelfPreviewWindow::counter() const { return counter_->text(); }

QString FileShelfPreviewWindow::shownText() const
{
    return content_ == Content::text ? textView_->text() : QString();
}

QString FileShelfPreviewWindow::details() const { return details_->text(); }

void FileShelfPreviewWindow::showPosition()
{
    // The position counts from 1 for the reader, and a single file shows no counter. With an empty
    // list current_ is 0, and both buttons come out disabled.
    counter_->setText(paths_.size() > 1 ? texts_.string(QStringLiteral("module.fileshelf.preview.position"),
                                                        {{QStringLiteral("index"), QString::number(current_ + 1)},
                                                         {QStringLiteral("count"), QString::number(paths_.size())}})
                                        : QString());
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < paths_.size());
}

void FileShelfPreviewWindow::load()
{
    // Raised even when the path turns out empty, so that a reading still under way can't fill the
    // blank window.
    const std::uint64_t reading = ++readings_;
    const QString path = currentPath();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    title_->setText(path.mid(slash + 1));
    // "/home/a.txt" gives the place "/home". "/a.txt" has its slash at 0 and keeps it, giving "/".
    // Without a slash the index is -1: the whole path is the title and the place is empty.
    place_->setText(slash > 0 ? path.left(slash) : path.left(slash + 1));
    showPosition();
    // What the last file showed goes at once: a file that takes a moment is not shown
    // under the name of another.
    present(Reading{});
    if (path.isEmpty()) {
        return;
    }
    // Only the latest file is worth reading.
    reader_.clear();
    // The space left beside margins, header and footer, in device pixels: 688 x 400, or 1376 x 800
    // at a ratio of 2.
    const QSize room = QSize(windowWidth - 32, windowHeight - 120) * devicePixelRatioF();
    // The path is captured by value, and the worker uses `this` only as the receiver of the queued
    // call. The pool's destructor waits for a running task, so the window's QObject part is still
    // there when the call is posted.
    reader_.start([this, path, room, reading] {
        Reading read = FileShelfPreviewWindow::read(path, room);
        QMetaObject::invokeMethod(
            this,
            [this, reading, read = std::move(read)] {
                // clear() can't stop a reading that has already started. If file 7 is still being
                // decoded when load() hands out number 8, its answer arrives with 7 and is
                // ignored.
                if (reading == readings_) {
                    present(read);
                }
            },
            Qt::QueuedConnection);
    });
}

FileShelfPreviewWindow::Reading FileShelfPreviewWindow::read(const QString& path, QSize room)
{
    Reading reading;
    struct stat info { };
    // stat follows symbolic links: a link to a folder counts as a folder, and a dangling link as a
    // file that doesn't exist, shown with an icon and no details.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        reading.content = Content::other;
        return reading;
    }
    reading.exists = true;
    reading.isFolder = S_ISDIR(info.st_mode);
    // The icon is the fallback for every return below; readImage() and readText() replace it when
    // they have something to show.
    reading.content = Content::other;
    if (reading.isFolder) {
        return reading;
    }
    const QFileInfo file(path);
    reading.size = static_cast<qint64>(info.st_size);
    reading.modified = file.lastModified();
    const QMimeType type = ShelfFileType::of(path, info);
    reading.type = type.name();
    const bool image = type.name().startsWith(u"image/");
    const bool text = type.inherits(QStringLiteral("text/plain"));
    if (!image && !text) {
        return reading;
    }
    QFile opened;
    if (!ShelfFileInspector::openForReading(path, opened)) {
        reading.unreadable = text;
        return reading;
    }
    if (image) {
        readImage(opened, room, reading);
    }
    // A type can be both an image and text. If its picture can't be decoded, it is shown as text,
    // from the start again because the image reader has moved the file's position.
    if (reading.content != Content::image && text) {
        opened.seek(0);
        readText(opened, reading);
    }
    return reading;
}

void FileShelfPreviewWindow::present(const Reading& reading)
{
    content_ = reading.content;
    image_ = reading.image;
    // A picture scaled down was decoded in device pixels, so it is marked with the screen's ratio:
    // 1376 x 800 at a ratio of 2 is drawn over 688 x 400, pixel for pixel. A picture decoded at
    // its full size keeps its own ratio.
    if (!image_.isNull() && image_.size() != reading.pixelSize) {
        image_.setDevicePixelRatio(devicePixelRatioF());
    }
    truncated_ = reading.truncated;
    if (reading.content == Content::text) {
        textView_->setText(reading.text);
    } else {
        textView_->clear();
    }
    if (reading.content == Content::other) {
        // Takes the name from the title label, so load() has to set the title before anything is
        // presented.
        static_cast<IconView*>(iconView_)->setFile(title_->text(), FileShelfIcons::ofType(reading.type, reading.isFolder));
    }
    imageView_->setVisible(content_ == Content::image);
    textView_->setVisible(content_ == Content::text);
    iconView_->setVisible(content_ == Content::other);
    emptyView_->setVisible(content_ == Content::none);
    // The view only holds a reference to image_ and can't notice that it was assigned.
    imageView_->update();
    details_->setText(detailsOf(reading).join(QStringLiteral(" · ")));
}

QStringList FileShelfPreviewWindow::detailsOf(const Reading& reading) const
{
    QStringList details;
    // Stays empty while the file is being read and when it doesn't exist.
    if (reading.content == Content::none || !reading.exists) {
        return details;
    }
    if (reading.isFolder) {
        return {text("module.fileshelf.preview.folder")};
    }
    details << ShelfFileKindText::of(QMimeDatabase().mimeTypeForName(reading.type), texts_)
            << ByteCountText::fileSize(reading.size, texts_);
    if (reading.content == Content::image && reading.pixelSize.isValid()) {
        details << PixelSizeText::of(reading.pixelSize, texts_);
    }
    if (reading.unreadable) {
        details << text("module.fileshelf.preview.unreadable");
    }
    if (reading.truncated) {
        details << texts_.string(QStringLiteral("module.fileshelf.preview.truncated"));
    }
    // The C locale and a fixed pattern write the date the same way in every interface language;
    // only the words around it are translated.
    details << texts_.string(
        QStringLiteral("module.fileshelf.preview.modified"),
        {{QStringLiteral("date"), QLocale::c().toString(reading.modified, QStringLiteral("yyyy-MM-dd HH:mm"))}});
    return details;
}

// Call on the window's thread. Once the pool is done, the answer has been posted but not
// delivered; sending the posted calls runs present() without returning to the event loop.
void FileShelfPreviewWindow::waitForReading()
{
    reader_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void FileShelfPreviewWindow::hideEvent(QHideEvent* event)
{
    ShelfFloatingWindow::hideEvent(event);
    // A picture or a mebibyte of text is not kept for a window nobody sees; shown again,
    // the file is read again.
    ++readings_;
    reader_.clear();
    present(Reading{});
    textView_->document()->clear();
}

QString FileShelfPreviewWindow::text(const char* key) const { return texts_.string(QString::fromLatin1(key)); }

void FileShelfPreviewWindow::closeFromInside()
{
    // With a handler set, the window doesn't hide itself; that is left to the handler.
    if (onCloseRequested) {
        onCloseRequested();
    } else {
        hide();
    }
}

void FileShelfPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        closeFromInside();
        break;
    case Qt::Key_Up:
        showPrevious();
        break;
    case Qt::Key_Down:
        showNext();
        break;
    // The arrows move the way they point, as the header's chevrons do: right to left, the
    // next file is on the left.
    case Qt::Key_Left:
        isRightToLeft() ? showNext() : showPrevious();
        break;
    case Qt::Key_Right:
        isRightToLeft() ? showPrevious() : showNext();
        break;
    default:
        // Other keys return before accept(), so the base class decides what becomes of them. The
        // keys handled above are accepted even at the ends of the list, where paging changes
        // nothing.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace qm
