#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <future>
#include <optional>

namespace qm {

// What a window's WM_CLASS says about its application: the installed desktop entry
// that names it (by entry id, by Name= or by StartupWMClass=), else the class itself.
struct AltTabApplication {
    std::optional<QString> id; // the desktop-entry id, else the WM_CLASS class; absent without either
    QString name;              // the entry's Name=, else the class; empty when nothing is known
    QString iconName;          // the entry's Icon= (a theme name or an absolute path)
};

// Looks applications up once and remembers them (hits and misses) for as long as it
// lives. Main thread only.
class AltTabApplications {
public:
    explicit AltTabApplications(QStringList applicationFolders);

    // Reads the StartupWMClass= of every installed entry beside the UI thread, so that the
    // first opening of the switcher does not wait for it.
    void prepare();

    const AltTabApplication& resolve(const QString& wmInstance, const QString& wmClass);
    // The application's icon from its desktop entry at `edge` pixels; null when none.
    QImage icon(const AltTabApplication& application, int edge);

private:
    std::optional<QString> findEntryPath(const QString& wmInstance, const QString& wmClass);
    const QHash<QString, QString>& startupClasses();

    QStringList folders_;
    QHash<QString, AltTabApplication> applications_;        // by "instance\nclass"
    QHash<QString, QImage> icons_;                          // by icon name and edge
    std::optional<QHash<QString, QString>> startupClasses_; // lower-cased StartupWMClass= -> file
    std::future<QHash<QString, QString>> pendingStartupClasses_;
};

} // namespace qm
