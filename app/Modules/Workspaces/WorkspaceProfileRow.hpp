#pragma once

#include "core/Storage/WorkspaceProfile.hpp"

#include <QWidget>

namespace qm {

class CapsuleLabel;
class LocalizationManager;
class QuietButton;
class QuietDivider;
class QuietLabel;

// One saved profile on the settings page: its name, shortcut and counts, with reorder,
// edit, launch and delete. Made once and shown again for another profile as the page
// scrolls; what its buttons do is told with the profile the row shows at that moment.
class WorkspaceProfileRow final : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceProfileRow(const LocalizationManager& texts, QWidget* parent = nullptr);

    // Shows `profile`, the item at `index` of `total`, its counts already worded.
    void showProfile(const WorkspaceProfile& profile, const QString& counts, int index, int total);
    const WorkspaceProfile& profile() const { return profile_; }
    QString countsText() const;
    QString hotkeyText() const;

    // The counts under a profile's name, as the row words them.
    static QString countsOf(const WorkspaceProfile& profile, const LocalizationManager& texts);

signals:
    void moveRequested(const WorkspaceProfile& profile, int offset);
    void editRequested(const WorkspaceProfile& profile);
    void launchRequested(const WorkspaceProfile& profile);
    void deleteRequested(const WorkspaceProfile& profile);

private:
    WorkspaceProfile profile_;
    QuietLabel* name_;
    CapsuleLabel* hotkey_;
    QuietLabel* counts_;
    QuietButton* up_;
    QuietButton* down_;
    QuietDivider* divider_;
};

} // namespace qm
