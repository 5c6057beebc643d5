#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace qm {

// The few keys of a freedesktop.org desktop entry's [Desktop Entry] group that are needed
// to find an application by name. Localised keys (Name[de]) and other groups are skipped.
struct DesktopEntryHeader {
    QString type;
    QString name;
    bool hidden = false;

    // Type=Application and not Hidden=true (a hidden entry counts as deleted).
    bool isLaunchableApplication() const;

    // Nothing when the text has no [Desktop Entry] group.
    static std::optional<DesktopEntryHeader> parse(QByteArrayView text);
    // Nothing when the file cannot be read, is not a regular file, is unreasonably large
    // or holds no [Desktop Entry] group.
    static std::optional<DesktopEntryHeader> read(const QString& path);
};

} // namespace qm
