#pragma once

#include "core/Storage/AppSettings.hpp"
#include "core/Storage/ListFileRoom.hpp"

#include <QStringList>

#include <optional>

namespace qm {

class JsonSink;

// How large the settings file of a record would be, kept as the record changes at the cost
// of what changed. The applications kept out of the clipboard history may fill the file's
// megabyte, and encoding the record whole took tens of milliseconds for each one added; the
// list is counted instead as a list file inside the record (ListFileRoom), by the items
// that differ from those of the record counted before, and only the rest of the record, a
// few hundred bytes, is encoded when a size is asked for.
class SettingsFileRoom {
public:
    // Measures the record's list beside the caller; a question asked meanwhile waits for it.
    explicit SettingsFileRoom(const AppSettings& settings);

    // Counts the list of `settings`, a change of the record counted before (one edit of its
    // list costs what it changed; the same list, nothing). False, counting nothing, for a
    // list no save could write.
    bool follow(const AppSettings& settings);
    // The size a save of `settings` would write, counted so; none when no save could write it.
    std::optional<qint64> bytes(const AppSettings& settings);
    // Whether a save of `settings` would stay within the file's size limit.
    bool fits(const AppSettings& settings);
    // Whether `apps` is the list counted, with some taken out and none put in or changed.
    bool onlyTakesOut(const QStringList& apps) const;

private:
    // The list alone in an object, at the depth it has in the settings file.
    struct ExcludedAppsText {
        static bool write(JsonSink& out, const QStringList& apps);
    };

    // The list `apps_` counts.
    QStringList apps_;
    ListFileRoom<QString, ExcludedAppsText> appsRoom_;
};

} // namespace qm
