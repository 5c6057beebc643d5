#pragma once

#include "app/Modules/FileShelf/ShelfFloatingWindow.hpp"

#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>
#include <cstdint>
#include <functional>

class QAbstractButton;

namespace qm {

class LocalizationManager;
class PiecedPlainTextEdit;
class QuietLabel;

// The shelf's own preview of staged files: an image fitted to the window, the text of a
// text file (its first MiB), or the file's icon, each with what the file is (kind, size,
// date, pixel size, place) in the interface language. The arrow keys page through the
// files; Space and Escape close it. A file is read beside the UI thread (a large picture
// takes a while to decode); meanwhile the window shows the file's name and place. Hidden,
// it lets go of what it read.
class FileShelfPreviewWindow final : public ShelfFloatingWindow {
    Q_OBJECT
public:
    enum class Content : std::uint8_t {
        none,
        image,
        text,
        other,
    };

    static constexpr qint64 textLimitBytes = qint64(1) << 20;
    static constexpr int windowWidth = 720;
    static constexpr int windowHeight = 520;

    // `texts` outlives the window.
    FileShelfPreviewWindow(bool compositing, const LocalizationManager& texts);

    // What reading a file gives: its content and what the details line says of it.
    struct Reading {
        Content content = Content::none;
        bool exists = false;
        bool isFolder = false;
        QString type; // MIME type
        qint64 size = 0;
        QDateTime modified;
        QImage image;
        QSize pixelSize; // the whole picture's
        QString text;
        bool truncated = false;
        bool unreadable = false;
    };

    // Shows these files, starting at `index` (clamped to the list).
    void setItems(const QStringList& paths, int index);
    // The list changed: the file shown stays (and is not read again) when it is still
    // listed.
    void reloadData(const QStringList& paths);
    void setCurrentIndex(int index);
    void showNext() { setCurrentIndex(current_ + 1); }
    void showPrevious() { setCurrentIndex(current_ - 1); }

    const QStringList& paths() const { return paths_; }
    int currentIndex() const { return current_; }
    QString currentPath() const;

    // A key or the close button asks to close; without a handler the window hides.
    std::function<void()> onCloseRequested;

    // Reads `path` on the calling thread; a picture no larger than `room` (device pixels).
    static Reading read(const QString& path, QSize room);
    // The file being read is shown (for tests and benches).
    void waitForReading();
    // --- what is shown, for tests
    Content content() const { return content_; }
    QString title() const;
    QString counter() const;
    QString shownText() const;
    QSize imageSize() const { return image_.size(); }
    QString details() const;
    bool isTextTruncated() const { return truncated_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text(const char* key) const;
    void closeFromInside();
    // The name, the place and the position in the list, then the file read beside.
    void load();
    void showPosition();
    void present(const Reading& reading);
    QStringList detailsOf(const Reading& reading) const;

    const LocalizationManager& texts_;
    QuietLabel* title_;
    QuietLabel* counter_;
    QAbstractButton* previous_;
    QAbstractButton* next_;
    QWidget* imageView_;
    PiecedPlainTextEdit* textView_;
    QWidget* iconView_;
    QWidget* emptyView_;
    QuietLabel* details_;
    QuietLabel* place_;
    QStringList paths_;
    int current_ = 0;
    Content content_ = Content::none;
    QImage image_;
    bool truncated_ = false;
    QThreadPool reader_;
    std::uint64_t readings_ = 0; // a reading's answer counts only while it is the latest
};

} // namespace qm
