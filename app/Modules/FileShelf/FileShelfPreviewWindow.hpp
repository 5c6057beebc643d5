#pragma once

#include "app/Modules/FileShelf/ShelfFloatingWindow.hpp"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace qm {

class PiecedPlainTextEdit;
class QuietLabel;

// The shelf's own preview of staged files: an image fitted to the window, the text of a
// text file (its first MiB), or the file's icon, each with what the file is (kind, size,
// date, pixel size, place). The arrow keys page through the files; Space and Escape close
// it.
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

    explicit FileShelfPreviewWindow(bool compositing);

    // Shows these files, starting at `index` (clamped to the list).
    void setItems(const QStringList& paths, int index);
    // The list changed: the file shown stays when it is still listed.
    void reloadData(const QStringList& paths);
    void setCurrentIndex(int index);
    void showNext() { setCurrentIndex(current_ + 1); }
    void showPrevious() { setCurrentIndex(current_ - 1); }

    const QStringList& paths() const { return paths_; }
    int currentIndex() const { return current_; }
    QString currentPath() const;

    // A key or the close button asks to close; without a handler the window hides.
    std::function<void()> onCloseRequested;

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

private:
    void closeFromInside();
    void load();
    void loadImage(const QString& path, QStringList& details);
    void loadText(const QString& path, QStringList& details);

    QuietLabel* title_;
    QuietLabel* counter_;
    QAbstractButton* previous_;
    QAbstractButton* next_;
    QWidget* imageView_;
    PiecedPlainTextEdit* textView_;
    QWidget* iconView_;
    QuietLabel* details_;
    QuietLabel* place_;
    QStringList paths_;
    int current_ = 0;
    Content content_ = Content::none;
    QImage image_;
    bool truncated_ = false;
};

} // namespace qm
