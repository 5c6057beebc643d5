#include "platform/x11/QSettingsPreferenceStore.hpp"

#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/SetAside.hpp"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <utility>
#include <variant>

#include <sys/stat.h>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcPreferences, "quillmoor.preferences")

// Far above anything of ours (a few flags and a mode, and the earlier keys that are folded
// into app_settings.json, whose own bound is the same megabyte), and small enough that
// reading it holds no start up.
constexpr off_t fileSizeLimit = 1024 * 1024;

} // namespace

QString QSettingsPreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quillmoor/Quillmoor.conf");
}

QSettingsPreferenceStore::QSettingsPreferenceStore(QString filePath) : filePath_(std::move(filePath))
{
    // Named by its path: the organisation's other files that QSettings would also read are
    // not ours to read.
    if (claimFile() == Place::unusable) {
        sayNotKept();
        return;
    }
    settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    // QSettings parses a section when it is first asked for, and only then says what it
    // could not parse: every section, now.
    settings_->allKeys();
    if (settings_->status() == QSettings::FormatError)
        setAsideUnreadable();
}

QSettingsPreferenceStore::~QSettingsPreferenceStore() = default;

QSettingsPreferenceStore::Place QSettingsPreferenceStore::claimFile()
{
    const Place folder = claimFolder();
    if (folder == Place::unusable)
        return Place::unusable;
    struct stat info { };
    if (::lstat(QFile::encodeName(filePath_).constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return setAside("not a regular file");
        // Moved without a look: reading it whole is what the bound avoids.
        if (info.st_size > fileSizeLimit)
            return setAside("larger than 1 MB");
    }
    // QSettings keeps the mode of the file it replaces: private from the start.
    PrivateFiles::ensureFile(filePath_);
    PrivateFiles::makePrivate(filePath_);
    return folder;
}

QSettingsPreferenceStore::Place QSettingsPreferenceStore::claimFolder()
{
    const QString folder = QFileInfo(filePath_).path();
    const QByteArray native = QFile::encodeName(folder);
    Place place = Place::ready;
    struct stat info { };
    if (::lstat(native.constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        // A link to a folder keeps the settings elsewhere on purpose.
        struct stat target { };
        const bool linkToFolder =
            S_ISLNK(info.st_mode) && ::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode);
        if (!linkToFolder) {
            if (!moveAside(folder, "not a folder"))
                return Place::unusable;
            place = Place::setAside;
        }
    }
    if (const std::optional<FileError> failure = PrivateFiles::ensureFolder(folder)) {
        qCWarning(lcPreferences).noquote() << failure->text << "Preferences are kept for this run only.";
        return Place::unusable;
    }
    PrivateFiles::makePrivate(folder);
    return place;
}

bool QSettingsPreferenceStore::moveAside(const QString& path, const char* why)
{
    const std::variant<QString, SetAside::Failure> moved = SetAside::move(path);
    if (const auto* failure = std::get_if<SetAside::Failure>(&moved)) {
        qCWarning(lcPreferences) << "Could not set aside" << path << "(" << why << ") -" << failure->reason
                                 << "; preferences are kept for this run only";
        return false;
    }
    const QString& aside = std::get<QString>(moved);
    qCWarning(lcPreferences) << "Set aside" << path << "(" << why << ") as" << aside;
    reportProblem(StorageProblem::setAside(QFileInfo(path).fileName(), QFileInfo(aside).fileName()));
    return true;
}

QSettingsPreferenceStore::Place QSettingsPreferenceStore::setAside(const char* why)
{
    if (!moveAside(filePath_, why))
        return Place::unusable;
    PrivateFiles::ensureFile(filePath_);
    return Place::setAside;
}

void QSettingsPreferenceStore::setAsideUnreadable()
{
    // What could be read of it goes on, in a new file or, failing that, in memory.
    QVariantMap readable;
    for (const QString& key : settings_->allKeys())
        readable.insert(key, settings_->value(key));
    settings_.reset(); // nothing changed: it writes nothing as it goes
    if (setAside("not readable as a settings file") == Place::unusable) {
        inMemory_ = std::move(readable);
        sayNotKept();
        return;
    }
    settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    for (auto value = readable.cbegin(); value != readable.cend(); ++value)
        settings_->setValue(value.key(), value.value());
    sync();
}

void QSettingsPreferenceStore::sync()
{
    settings_->sync();
    if (settings_->status() == QSettings::AccessError)
        sayNotKept();
}

void QSettingsPreferenceStore::sayNotKept()
{
    if (std::exchange(notKeptSaid_, true))
        return;
    qCWarning(lcPreferences) << filePath_ << "cannot be written; preferences are kept for this run only";
    reportProblem(StorageProblem{StorageProblem::Kind::notKept, QFileInfo(filePath_).fileName()});
}

bool QSettingsPreferenceStore::contains(const QString& key) const
{
    return settings_ ? settings_->contains(key) : inMemory_.contains(key);
}

QVariant QSettingsPreferenceStore::value(const QString& key) const
{
    return settings_ ? settings_->value(key) : inMemory_.value(key);
}

void QSettingsPreferenceStore::setValue(const QString& key, const QVariant& value)
{
    if (!writable()) {
        inMemory_.insert(key, value);
        return;
    }
    settings_->setValue(key, value);
    sync();
}

void QSettingsPreferenceStore::remove(const QString& key)
{
    if (!writable()) {
        inMemory_.remove(key);
        return;
    }
    settings_->remove(key);
    sync();
}

bool QSettingsPreferenceStore::writable()
{
    if (!settings_)
        return false;
    // Something may have taken the file's place since it was read.
    switch (claimFile()) {
    case Place::ready:
        return true;
    case Place::setAside:
        // What was read goes into the new file with the change.
        for (const QString& key : settings_->allKeys())
            settings_->setValue(key, settings_->value(key));
        return true;
    case Place::unusable:
        break;
    }
    // Every change so far is written, so nothing is left for QSettings to write as it goes.
    for (const QString& key : settings_->allKeys())
        inMemory_.insert(key, settings_->value(key));
    settings_.reset();
    sayNotKept();
    return false;
}

} // namespace qm
