#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace qm {

class DesktopEntryIndex;
struct DesktopEntry;

// What a window's WM_CLASS says about its application: the installed desktop entry
// that names it (by entry id, by Name= or by StartupWMClass=), else the class itself.
struct AltTabApplication {
    std::optional<QString> id; // the desktop-entry id, else the WM_CLASS class; absent without either
    QString name;              // the entry's Name=, else the class; empty when nothing is known
    QString iconName;          // the entry's Icon= (a theme name or an absolute path)
};

// Looks applications up in the index of installed applications once and remembers them
// (hits and misses) for as long as it lives. Main thread only.
class AltTabApplications {
public:
    // The index the desktop launcher keeps current.
    explicit AltTabApplications(std::shared_ptr<const DesktopEntryIndex> applications);
    // An index of its own over these folders.
    explicit AltTabApplications(QStringList applicationFolders);

    // A copy: the next lookup may move what this one remembered.
    AltTabApplication resolve(const QString& wmInstance, const QString& wmClass);
    // A desktop entry's icon (`AltTabApplication::iconName`) at `edge` pixels; null when none.
    QImage icon(const QString& iconName, int edge);

private:
    std::optional<DesktopEntry> findEntry(const QString& wmInstance, const QString& wmClass) const;

    std::shared_ptr<const DesktopEntryIndex> index_;
    QHash<QString, AltTabApplication> applications_; // by "instance\nclass"
    QHash<QString, QImage> icons_;                   // by icon name and edge
};

} // namespace qm
