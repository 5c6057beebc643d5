#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// One freedesktop.org desktop entry (the [Desktop Entry] group of a .desktop file):
// how applications are named, found and started on Linux desktops.
struct DesktopEntry {
    QString id;                     // "org.gnome.Terminal": the file name without ".desktop", "/" as "-"
    QString path;                   // the file it was read from
    QHash<QString, QString> values; // unescaped values of the [Desktop Entry] group

    // nullopt when there is no [Desktop Entry] group.
    static std::optional<DesktopEntry> parse(const QByteArray& contents, const QString& id = {},
                                             const QString& path = {});
    static std::optional<DesktopEntry> load(const QString& path, const QString& id = {});

    QString value(const QString& key) const { return values.value(key); }
    // "true" (case-sensitive, as the format says) reads as true; anything else false.
    bool boolean(const QString& key) const;
    QString name() const { return value(QStringLiteral("Name")); }
    bool isApplication() const { return value(QStringLiteral("Type")) == QLatin1String("Application"); }

    // The Exec line as a program and its arguments, with field codes expanded (files
    // for %f/%F/%u/%U, the icon for %i, the name for %c, the path for %k) and never
    // through a shell. nullopt for a missing or malformed Exec line.
    std::optional<QStringList> commandLine(const QStringList& files = {}) const;

    // One argument quoted for an Exec line (and escaped for the file's value syntax).
    static QString quoteExecArgument(const QString& argument);
    // A value escaped for writing (\n, \t, \r, \\).
    static QString escapeValue(const QString& value);
};

// The applications folders, most important first: $XDG_DATA_HOME/applications, then
// each $XDG_DATA_DIRS entry's applications.
QStringList applicationDirectories();
// The file of a desktop-entry id ("org.gnome.Terminal" or "org.gnome.Terminal.desktop").
std::optional<QString> findDesktopEntryFile(const QString& desktopEntryID);

} // namespace qm
