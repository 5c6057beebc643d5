#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <array>
#include <optional>

namespace qm::test {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR (0700, as a session's is) and
// TMPDIR at fresh folders for the lifetime of the object and restores the previous values
// afterwards, so that no test touches the files of a Quillmoor the user runs.
class TempDataHome {
public:
    TempDataHome()
    {
        for (std::size_t i = 0; i < kVars.size(); ++i) {
            if (qEnvironmentVariableIsSet(kVars[i]))
                saved_[i] = qgetenv(kVars[i]);
            const QString path = root_.filePath(QString::fromLatin1(kVars[i]).toLower());
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv(kVars[i], QFile::encodeName(path));
        }
        pointSettingsAt(root_.filePath(QStringLiteral("xdg_config_home")));
    }
    ~TempDataHome()
    {
        for (std::size_t i = 0; i < kVars.size(); ++i) {
            if (saved_[i])
                qputenv(kVars[i], *saved_[i]);
            else
                qunsetenv(kVars[i]);
        }
        const auto& configHome = saved_[1]; // XDG_CONFIG_HOME
        pointSettingsAt(configHome ? QFile::decodeName(*configHome) : QDir::homePath() + QStringLiteral("/.config"));
    }
    TempDataHome(const TempDataHome&) = delete;
    TempDataHome& operator=(const TempDataHome&) = delete;

    bool isValid() const { return root_.isValid(); }
    QString dataHome() const { return root_.filePath(QStringLiteral("xdg_data_home")); }
    QString tempDir() const { return root_.filePath(QStringLiteral("tmpdir")); }
    QString runtimeDir() const { return root_.filePath(QStringLiteral("xdg_runtime_dir")); }
    // A folder for the test's own files.
    QString path(const QString& name) const { return root_.filePath(name); }

private:
    // QSettings reads XDG_CONFIG_HOME once per process: without this, every later home's
    // settings went to the first home's folder, made again after it was removed.
    static void pointSettingsAt(const QString& folder)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }

    static constexpr std::array<const char*, 4> kVars = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                                         "TMPDIR"};
    QTemporaryDir root_;
    std::array<std::optional<QByteArray>, 4> saved_;
};

} // namespace qm::test
