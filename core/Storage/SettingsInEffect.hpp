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
    // save keeps the change in effect and is tried again. False, and nothing changed, when
    // the settings file has no room for the record so changed (fits): a change it could
    // never save is not made.
    [[nodiscard]] bool change(const Change& change, PortableStorage::Written written = {});
    // The same, written before it returns: false when it had no room or the save failed.
    bool changeNow(const Change& change);
    // Whether the settings file has room for the record so changed: it stays within the
    // file's limit, or it only takes applications out of the list, which is always saved,
    // however full the file (one written more tightly by hand may be past the limit in the
    // house layout). Nothing is changed; it costs what the change changes, not the whole record.
    bool fits(const Change& change);
    // What a backup import put in the file: in effect, not saved again.
    void adopt(AppSettings settings);

signals:
    // The record in effect is another.
    void changed();

private:
    AppSettings made(const Change& change) const;
    bool fits(const AppSettings& settings);
    // Whether `settings` is the record in effect with only applications taken out of its list.
    bool onlyTakesOut(const AppSettings& settings) const;
    void take(AppSettings settings);

    PortableStorage& storage_;
    AppSettings current_;
    SettingsFileRoom room_;
};

} // namespace qm
