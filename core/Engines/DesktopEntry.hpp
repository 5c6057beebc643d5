#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// One freedesktop.org desktop entry: the keys of its [Desktop Entry] group by which the
// program finds, shows, recognises and starts applications. Localised keys (Name[de])
// and other groups are skipped (localizedName reads a name in a language); the first
// occurrence of a key wins.
struct DesktopEntry {
    QString id;   // "org.gnome.Terminal": the path below its applications folder, "/" as "-", no ".desktop"
    QString path; // the file it was read from
    QString type;
    QString name;
    QString exec;
    QString tryExec;
    QString icon;
    QString startupWMClass;
    QString workingDirectory; // Path=
    bool noDisplay = false;
    bool hidden = false; // a hidden entry counts as deleted
    bool terminal = false;
    bool dbusActivatable = false;
    bool autostartEnabled = true; // X-GNOME-Autostart-enabled

    // Real entries are a few kilobytes; anything far larger is not one.
    static constexpr qint64 maximumBytes = 1 << 20;

    // Nothing when the text has no [Desktop Entry] group.
    static std::optional<DesktopEntry> parse(QByteArrayView text, const QString& id = {}, const QString& path = {});
    // Nothing when the file cannot be read, is not a regular file, is unreasonably large
    // or holds no [Desktop Entry] group. Without an id, the file name gives one.
    static std::optional<DesktopEntry> read(const QString& path, const QString& id = {});

    // The Name of the entry in a language: Name[l] for the first `locales` entry l the text
    // has ("de_AT", then "de"), else Name=; nothing without a name or a [Desktop Entry] group.
    static std::optional<QString> localizedName(QByteArrayView text, const QStringList& locales);
    // The same from the file at `path`, read by the rules of read().
    static std::optional<QString> readLocalizedName(const QString& path, const QStringList& locales);

    // "org.gnome.Terminal.desktop".
    QString fileID() const { return id + QStringLiteral(".desktop"); }
    bool isApplication() const { return type == u"Application"; }
    // Type=Application and not Hidden=true.
    bool isLaunchableApplication() const { return isApplication() && !hidden; }

    // The Exec line as a program and its arguments, with field codes expanded (files for
    // %f/%F/%u/%U, the icon for %i, the name for %c, the path for %k), never through a
    // shell. Nothing for a missing or malformed Exec line.
    std::optional<QStringList> commandLine(const QStringList& files = {}) const;
    // The first word of the Exec line; empty when there is none.
    QString program() const;

    // One argument quoted for an Exec line (and escaped for the file's value syntax).
    static QString quoteExecArgument(const QString& argument);
    // A value escaped for writing (\n, \t, \r, \\).
    static QString escapeValue(const QString& value);

    bool operator==(const DesktopEntry&) const = default;
};

} // namespace qm
