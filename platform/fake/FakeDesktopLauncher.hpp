#pragma once

#include "platform/DesktopLauncher.hpp"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace qm {

class FakeDesktopLauncher final : public DesktopLauncher {
    Q_OBJECT
public:
    using DesktopLauncher::DesktopLauncher;

    std::optional<LaunchError> openURL(const QUrl& url) override;
    std::optional<LaunchError> openFile(const QString& path) override;
    std::optional<LaunchError> launchApplication(const QString& desktopEntryID) override;
    std::optional<QString> applicationPath(const QString& desktopEntryID) const override;
    QList<RunningApplication> runningApplications() const override { return running_; }
    std::optional<RunningApplication> frontmostApplication() const override { return frontmost_; }

    // Applications the fake knows as installed, by id, with their entry paths.
    void install(const QString& desktopEntryID, const QString& path) { installed_.insert(desktopEntryID, path); }
    void setRunning(QList<RunningApplication> apps) { running_ = std::move(apps); }
    void setFrontmost(std::optional<RunningApplication> app) { frontmost_ = std::move(app); }
    // The next open or launch fails with this error.
    void failNext(LaunchError error) { nextError_ = std::move(error); }

    const QList<QUrl>& openedURLs() const { return urls_; }
    const QStringList& openedFiles() const { return files_; }
    const QStringList& launchedApplications() const { return launched_; }

private:
    std::optional<LaunchError> takeFailure();

    QHash<QString, QString> installed_;
    QList<RunningApplication> running_;
    std::optional<RunningApplication> frontmost_;
    std::optional<LaunchError> nextError_;
    QList<QUrl> urls_;
    QStringList files_;
    QStringList launched_;
};

} // namespace qm
