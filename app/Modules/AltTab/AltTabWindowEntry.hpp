#pragma once

#include "platform/WindowServer.hpp"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

namespace qm {

// One switchable window as the switcher lists it. Everything but the minimised flag and
// the thumbnail is fixed when the listing makes it; views follow the two signals.
// Main thread only.
class AltTabWindowEntry final : public QObject {
    Q_OBJECT
public:
    struct Fields {
        WindowID windowID = 0;
        qint64 ownerPID = 0;             // 0 when the window does not say
        std::optional<QString> bundleID; // desktop-entry id, else WM_CLASS
        QString appName;                 // never empty
        QString windowTitle;             // never empty (the application's name at worst)
        QRect bounds;                    // outer frame, X11 root coordinates
        QImage appIcon;                  // null when none is known
        bool isMinimized = false;
    };

    explicit AltTabWindowEntry(Fields fields);

    WindowID id() const { return fields_.windowID; }
    WindowID windowID() const { return fields_.windowID; }
    qint64 ownerPID() const { return fields_.ownerPID; }
    const std::optional<QString>& bundleID() const { return fields_.bundleID; }
    const QString& appName() const { return fields_.appName; }
    const QString& windowTitle() const { return fields_.windowTitle; }
    const QRect& bounds() const { return fields_.bounds; }
    const QImage& appIcon() const { return fields_.appIcon; }

    bool isMinimized() const { return fields_.isMinimized; }
    void setMinimized(bool minimized);
    // Null until a thumbnail arrives.
    const QImage& thumbnail() const { return thumbnail_; }
    void setThumbnail(QImage thumbnail);

signals:
    void isMinimizedChanged(bool minimized);
    void thumbnailChanged();

private:
    Fields fields_;
    QImage thumbnail_;
};

using AltTabWindowList = QList<std::shared_ptr<AltTabWindowEntry>>;

} // namespace qm
