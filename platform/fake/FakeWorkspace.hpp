/*
 * Stands in for the desktop with plain members: setters fill in what the queries report, and lists
 * of opened URLs, opened files and launched applications can be read back. The running list and
 * the frontmost application are stored separately, so setting one leaves the other as it was.
 */
#pragma once

#include "platform/Workspace.hpp"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace qm {

class FakeWorkspace final : public Workspace {
    Q_OBJECT
public:
    using Workspace::Workspace;

    std::optional<WorkspaceError> openURL(const QUrl& url) override;
    std::optional<WorkspaceError> openFile(const QString& path) override;
    std::optional<WorkspaceError> launchApplication(const QString& desktopEntryID) override;
    std::optional<QString> applicationPath(const QString& desktopEntryID) const override;
    QList<RunningApplication> runningApplications() const override { return running_; }
    std::optional<RunningApplication> frontmostApplication() const override { return frontmost_; }

    // Applications the fake knows as installed, by id, with their entry paths.
    void install(const QString& desktopEntryID, const QString& path) { installed_.insert(desktopEntryID, path); }
    void setRunning(QList<RunningApplication> apps) { running_ = std::move(apps); }
    void setFrontmost(std::optional<RunningApplication> app) { frontmost_ = std::move(app); }
    // The next open or launch fails with this error.
    void failNext(WorkspaceError error) { nextError_ = std::move(error); }

    // These three return references to the live lists, which change with later calls; copy one to
    // compare before and after.
    const QList<QUrl>& openedURLs() const { return urls_; }
    const QStringList& openedFiles() const { return files_; }
    const QStringList& launchedApplications() const { return launched_; }

private:
    std::optional<WorkspaceError> takeFailure();

    QHash<QString, QString> installed_;
    QList<RunningApplication> running_;
    std::optional<RunningApplication> frontmost_;
    // Holds a single error: a second failNext() before it is used replaces the first.
    std::optional<WorkspaceError> nextError_;
    QList<QUrl> urls_;
    QStringList files_;
    QStringList launched_;
};

} // namespace qm
