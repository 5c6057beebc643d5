#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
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
    }
    ~TempDataHome()
    {
        for (std::size_t i = 0; i < kVars.size(); ++i) {
            if (saved_[i])
                qputenv(kVars[i], *saved_[i]);
            else
                qunsetenv(kVars[i]);
        }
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
    static constexpr std::array<const char*, 4> kVars = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                                                         "TMPDIR"};
    QTemporaryDir root_;
    std::array<std::optional<QByteArray>, 4> saved_;
};

} // namespace qm::test
