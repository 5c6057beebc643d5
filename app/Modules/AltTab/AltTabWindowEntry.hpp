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

// One switchable window as the switcher lists it. Everything but the minimised flag, the
// icon and the thumbnail is fixed when the listing makes it; views follow the three
// signals. The icon is read when the entry is first shown on a card (the palette shows
// none): reading every window's icons would cost a thousand windows' opening most of its
// time. Main thread only.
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
        QImage appIcon;                  // null when none is known, or not read yet
        QString iconName;                // the desktop entry's icon, for a window without its own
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
    const QString& iconName() const { return fields_.iconName; }
    // An icon made with the entry counts as read.
    bool isIconRead() const { return iconRead_; }
    void setAppIcon(QImage icon);

    bool isMinimized() const { return fields_.isMinimized; }
    void setMinimized(bool minimized);
    // Null until a thumbnail arrives.
    const QImage& thumbnail() const { return thumbnail_; }
    void setThumbnail(QImage thumbnail);

signals:
    void isMinimizedChanged(bool minimized);
    void appIconChanged();
    void thumbnailChanged();

private:
    Fields fields_;
    bool iconRead_ = false;
    QImage thumbnail_;
};

using AltTabWindowList = QList<std::shared_ptr<AltTabWindowEntry>>;

} // namespace qm
