#include "platform/x11/QSettingsPreferenceStore.hpp"

#include "core/Storage/PrivateFiles.hpp"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcPreferences, "quillmoor.preferences")

const QString corruptSuffix = QStringLiteral(".corrupt");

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
    if (claimFile() != Place::unusable)
        settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
}

QSettingsPreferenceStore::~QSettingsPreferenceStore() = default;

QSettingsPreferenceStore::Place QSettingsPreferenceStore::claimFile()
{
    const QString folder = QFileInfo(filePath_).path();
    if (!PrivateFiles::ensureFolder(folder))
        PrivateFiles::makePrivate(folder);
    const QByteArray path = QFile::encodeName(filePath_);
    struct stat info { };
    if (::lstat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const QByteArray aside = QFile::encodeName(filePath_ + corruptSuffix);
        if (std::rename(path.constData(), aside.constData()) != 0) {
            qCWarning(lcPreferences) << "Could not set aside" << filePath_ << "-" << PrivateFiles::systemError(errno)
                                     << "; preferences are kept for this run only";
            return Place::unusable;
        }
        qCWarning(lcPreferences) << "Set aside" << filePath_ << "(not a regular file) as" << filePath_ + corruptSuffix;
        const QString name = QFileInfo(filePath_).fileName();
        reportProblem(StorageProblem::setAside(name, name + corruptSuffix));
        PrivateFiles::ensureFile(filePath_);
        return Place::setAside;
    }
    // QSettings keeps the mode of the file it replaces: private from the start.
    PrivateFiles::ensureFile(filePath_);
    PrivateFiles::makePrivate(filePath_);
    return Place::ready;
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
    settings_->sync();
}

void QSettingsPreferenceStore::remove(const QString& key)
{
    if (!writable()) {
        inMemory_.remove(key);
        return;
    }
    settings_->remove(key);
    settings_->sync();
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
    return false;
}

} // namespace qm
