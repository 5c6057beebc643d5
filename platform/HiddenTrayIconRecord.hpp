#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm {

// An icon of another application that we hid: its window and its WM_CLASS, so that a
// window id the server has since given to another window is not taken for it.
struct HiddenTrayIcon {
    std::uint32_t window = 0;
    QString windowClass;

    bool operator==(const HiddenTrayIcon&) const = default;
};

// The file that lists the icons we hid until they are shown again, so that the next run
// shows what a crashed one left hidden. A file that cannot be read as such a list is set
// aside under the extra extension ".corrupt" and reads as empty.
class HiddenTrayIconRecord {
public:
    explicit HiddenTrayIconRecord(QString path);

    const QString& path() const { return path_; }
    QList<HiddenTrayIcon> load() const;
    // nullopt on success, else why the file could not be written.
    std::optional<QString> save(const QList<HiddenTrayIcon>& icons) const;
    void remove() const;

private:
    QString path_;
};

} // namespace qm
