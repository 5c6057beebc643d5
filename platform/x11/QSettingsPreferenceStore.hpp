#pragma once

#include "platform/PreferenceStore.hpp"

#include <QSettings>
#include <QVariantMap>

#include <memory>

namespace qm {

// QSettings' INI file $XDG_CONFIG_HOME/Quillmoor/Quillmoor.conf, 0600 in a 0700 folder.
// Like the data files, it is never used through a symbolic link and never opened when it
// is not a regular file (a pipe would hold the start up) or larger than its bound (1 MB):
// whatever stands in its place is moved aside as "Quillmoor.conf.corrupt", before the
// first read and before each write, and reported. So is a file QSettings cannot parse,
// once read: what it could read of it goes on in the new file. Should a move fail, the
// values live in memory for the run.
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
    // Moves the file aside as "<name>.corrupt", says so and makes a new one.
    Place setAside(const char* why);
    // For a file QSettings could not parse: the values it did read move to a new file.
    void setAsideUnreadable();
    // Whether QSettings may write the file now; when not, the values move to memory.
    bool writable();

    const QString filePath_;
    std::unique_ptr<QSettings> settings_; // absent while the file cannot be used
    QVariantMap inMemory_;
};

} // namespace qm
