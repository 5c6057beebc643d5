#pragma once

#include "core/Storage/AppSettings.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/SettingsFileRoom.hpp"

#include <QObject>

#include <functional>

namespace qm {

// The settings record in effect for the run, and its one owner: read from the settings file
// at start, taken again only from a backup import, and changed here by every writer (the
// shell, the module registry, the language), each version handed to the file's writer. So
// the file is never read back to change one field of it: one damaged, deleted or edited by
// hand meanwhile takes nothing from the record, and the next change writes the record over
// it (a damaged one is set aside first: PortableStorage). Main thread only.
class SettingsInEffect final : public QObject {
    Q_OBJECT

public:
    using Change = std::function<void(AppSettings&)>;

    // Reads the settings file (missing or undecodable: the defaults). `storage` must outlive it.
    explicit SettingsInEffect(PortableStorage& storage, QObject* parent = nullptr);

    const AppSettings& current() const { return current_; }

    // The record in effect, changed by `change` and stamped, is in effect at once and handed
    // to the file's writer (written beside the caller; `written` hears each try). A failed
    // save keeps the change in effect and is tried again.
    void change(const Change& change, PortableStorage::Written written = {});
    // The same, written before it returns: false when the save failed.
    bool changeNow(const Change& change);
    // Whether the settings file has room for the record so changed; nothing is changed. It
    // costs what the change changes, not the whole record.
    bool fits(const Change& change);
    // What a backup import put in the file: in effect, not saved again.
    void adopt(AppSettings settings);

signals:
    // The record in effect is another.
    void changed();

private:
    AppSettings made(const Change& change) const;
    void take(AppSettings settings);

    PortableStorage& storage_;
    AppSettings current_;
    SettingsFileRoom room_;
};

} // namespace qm
