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

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR at fresh folders for the lifetime of
// the object and restores the previous values afterwards.
class TempDataHome {
public:
    TempDataHome()
    {
        for (std::size_t i = 0; i < kVars.size(); ++i) {
            if (qEnvironmentVariableIsSet(kVars[i]))
                saved_[i] = qgetenv(kVars[i]);
            const QString path = root_.filePath(QString::fromLatin1(kVars[i]).toLower());
            QDir().mkpath(path);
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
    // A folder for the test's own files.
    QString path(const QString& name) const { return root_.filePath(name); }

private:
    static constexpr std::array<const char*, 3> kVars = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR"};
    QTemporaryDir root_;
    std::array<std::optional<QByteArray>, 3> saved_;
};

} // namespace qm::test
