#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

namespace qm {

class DesktopEntryIndex;

// What applications are called in the UI language: the name their desktop entry gives for
// the language (Name[de_AT], else Name[de], else Name=), as a switcher or a menu names
// them. Each entry's file is read once for a language and the name remembered, so a view
// that names an application on every repaint costs no reading. Main thread.
class ApplicationNames {
public:
    explicit ApplicationNames(std::shared_ptr<const DesktopEntryIndex> applications);

    // The name of the application with this desktop-entry id, in `locale`'s language;
    // nothing when no entry has that id.
    std::optional<QString> name(const QString& applicationID, const QLocale& locale);

private:
    std::shared_ptr<const DesktopEntryIndex> applications_;
    QString localeName_;                           // of the names remembered
    QHash<QString, std::optional<QString>> names_; // by id; misses too
};

} // namespace qm
