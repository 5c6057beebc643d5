#pragma once

#include "platform/PreferenceStore.hpp"

#include <QSettings>
#include <QVariantMap>

#include <memory>

namespace qm {

// QSettings' INI file $XDG_CONFIG_HOME/Quillmoor/Quillmoor.conf, 0600 in a 0700 folder.
// Like the data files, it is never used through a symbolic link and never opened when it
// is not a regular file (a pipe would hold the start up) or larger than its bound (1 MB):
// whatever stands in its place is moved aside as "Quillmoor.conf.corrupt" (or, where
// something is kept under that name already, "Quillmoor.conf.1.corrupt", …), before the
// first read and before each write, and reported. So is a file QSettings cannot parse,
// once read: what it could read of it goes on in the new file; and so is what stands in
// the folder's place that is no folder. Where the settings cannot be written (nothing can
// be moved, the folder cannot be made or written), the values live in memory for the run,
// and that is reported once.
class QSettingsPreferenceStore final : public PreferenceStore {
public:
    static QString defaultFilePath();

    explicit QSettingsPreferenceStore(QString filePath = defaultFilePath());
    ~QSettingsPreferenceStore() override;

    bool contains(const QString& key) const override;
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    enum class Place {
        ready,    // a regular file (made when missing)
        setAside, // something else stood there and is moved aside; a new file is there
        unusable, // something else stands there and could not be moved
    };
    Place claimFile();
    // The file's folder, made where missing; what stands in its place is moved aside.
    Place claimFolder();
    // Moves what is at `path` aside beside it and says so; whether it could.
    bool moveAside(const QString& path, const char* why);
    // Moves the file aside, says so and makes a new one.
    Place setAside(const char* why);
    // For a file QSettings could not parse: the values it did read move to a new file.
    void setAsideUnreadable();
    // Whether QSettings may write the file now; when not, the values move to memory.
    bool writable();
    // Writes what changed; a write refused is said.
    void sync();
    // Says, once, that what is set now lasts only for this run.
    void sayNotKept();

    const QString filePath_;
    std::unique_ptr<QSettings> settings_; // absent while the file cannot be used
    QVariantMap inMemory_;
    bool notKeptSaid_ = false;
};

} // namespace qm
