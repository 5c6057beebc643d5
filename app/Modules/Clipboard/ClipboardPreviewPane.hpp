#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QListView;
class QStackedWidget;
class QVBoxLayout;

namespace qm {

class LocalizationManager;

class ClipboardImageLoader;
class ClipboardStore;
class PiecedPlainTextEdit;
class ApplicationNames;
class QuietButton;
class QuietEmptyState;
class QuietLabel;

// The right-hand column of the history panel: the selected entry in full (text, image,
// files or colour) under its kind, source application and age, with Pin or Unpin,
// Delete, Plain Text and Paste. Texts are the program's own English texts.
class ClipboardPreviewPane final : public QWidget {
    Q_OBJECT
public:
    using PasteHandler = std::function<void(const ClipboardItem& item, bool plainText)>;

    // `store`, `images` and `applicationNames` outlive the pane.
    ClipboardPreviewPane(ClipboardStore& store, ClipboardImageLoader& images, ApplicationNames& applicationNames,
                         const LocalizationManager& texts, PasteHandler onPaste, QWidget* parent = nullptr);

    // Rebuilt only when the entry (or its pin) differs from the one shown.
    void setItem(const std::optional<ClipboardItem>& item);
    const std::optional<ClipboardItem>& item() const { return item_; }

    // --- parts, for tests
    QString kindBadgeText() const;
    // Empty while hidden.
    QString sourceText() const;
    QString ageText() const;
    QString hexText() const;
    QString rgbText() const;
    // "64 × 32 px" once the picture has been read; empty before.
    QString imageSizeText() const;
    bool showsNoSelection() const { return !item_; }
    // The picture has been read and drawn.
    bool showsLoadedImage() const;
    // "Image Unavailable": no file, or one that gives no image.
    bool showsImageUnavailable() const;
    PiecedPlainTextEdit* textView() const { return text_; }
    QuietButton* pinButton() const { return pin_; }
    QuietButton* deleteButton() const { return delete_; }
    QuietButton* plainTextButton() const { return plainText_; }
    QuietButton* pasteButton() const { return paste_; }
    // The list of the files' cards while a files entry is shown.
    QListView* filesView() const { return files_; }

    // "5 sec. ago", "3 min. ago", "2 hr. ago", "1 day ago", "3 wk. ago", "4 mo. ago",
    // "2 yr. ago"; within its first second, or ahead of `now` (a clock set back), "now".
    static QString relativeAge(const QDateTime& then, const QDateTime& now, const LocalizationManager& texts);
    // "rgb(255, 0, 128)", each component rounded half away from zero; alpha left out.
    static QString rgbLine(const QColor& colour);
    // A text entry shows at most this many characters of its head, then "…".
    static constexpr qsizetype textPreviewLength = 64 * 1024;
    static QString shownText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void arrangeActions();
    QWidget* buildText();
    QWidget* buildImage();
    QWidget* buildFiles();
    QWidget* buildColor();
    void refreshAge();
    // The application's name in the UI language (its desktop entry's), else its id's last part.
    QString sourceName(const QString& applicationID) const;

    ClipboardStore& store_;
    ClipboardImageLoader& images_;
    ApplicationNames& applicationNames_;
    const LocalizationManager& texts_;
    PasteHandler onPaste_;
    std::optional<ClipboardItem> item_;

    QStackedWidget* pages_;
    QuietEmptyState* noSelection_;
    QWidget* detail_;
    QuietLabel* badge_;
    QuietLabel* source_;
    QuietLabel* age_;
    QVBoxLayout* contentSlot_;
    QWidget* content_ = nullptr;
    // Made once and kept: a new text view with its style sheet at every selection of a
    // text would cost a keystroke in the search field more than its search.
    QWidget* textCard_ = nullptr;
    PiecedPlainTextEdit* textEdit_ = nullptr;
    PiecedPlainTextEdit* text_ = nullptr; // textEdit_ while a text is shown
    QuietLabel* hex_ = nullptr;
    QuietLabel* rgb_ = nullptr;
    QuietLabel* imageSize_ = nullptr;
    QStackedWidget* imageBox_ = nullptr; // the image, else its unavailable state
    QWidget* imageView_ = nullptr;
    QListView* files_ = nullptr;
    QuietButton* pin_;
    QuietButton* delete_;
    // Pin and delete, then plain text and paste: one row while there is room, else two.
    QBoxLayout* actions_ = nullptr;
    QHBoxLayout* keepActions_ = nullptr;
    QHBoxLayout* finishActions_ = nullptr;
    QuietButton* plainText_;
    QuietButton* paste_;
    QTimer ageTimer_;
};

} // namespace qm
