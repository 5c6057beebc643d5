#pragma once

#include <QWidget>
#include <functional>

class QMimeData;

namespace qm {

// The drop target filling the shelf panel: takes drags that offer files, URLs, PNG or
// TIFF images or plain text (XDND through Qt), always as a copy, and hands a drop to its
// owner, who says whether anything was taken. Rich text alone is not taken: the shelf
// stages text as plain text, which such a drag does not offer.
class FileShelfDropContainerView final : public QWidget {
    Q_OBJECT
public:
    explicit FileShelfDropContainerView(QWidget* parent = nullptr);

    std::function<void()> onDragEntered;
    std::function<void()> onDragExited;
    std::function<bool(const QMimeData&)> onDropPasteboard;

    // "text/uri-list", "image/png", "image/tiff", "text/plain".
    static const QStringList& acceptedTypes();
    static bool offersAcceptedType(const QMimeData& data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace qm
