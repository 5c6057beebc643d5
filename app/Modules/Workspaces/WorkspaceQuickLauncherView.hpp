#pragma once

#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QList>
#include <functional>

class QAbstractItemView;

namespace qm {

class LocalizationManager;
class PaintedRowsModel;
class QuietButton;
class QuietListView;

// The quick launcher: the profiles as they were when it opened; a click, Return or a
// digit 1-9 launches one. The selection is clamped whenever it is read, never written
// back, so one left from an earlier showing (`selectedIndex`) stays valid. The rows are
// painted, only those on screen, however many profiles there are.
class WorkspaceQuickLauncherView final : public GlassBackground {
    Q_OBJECT
public:
    using ProfileHandler = std::function<void(const WorkspaceProfile&)>;

    WorkspaceQuickLauncherView(QList<WorkspaceProfile> profiles, const LocalizationManager& localization,
                               ProfileHandler onLaunch, std::function<void()> onManage, std::function<void()> onCancel,
                               int selectedIndex = 0, QWidget* parent = nullptr);

    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    // The selection clamped into the list (0 for an empty one).
    int effectiveSelection() const;
    // The row drawn highlighted: the clamped selection.
    int highlightedRow() const;
    // --- parts, for tests
    QAbstractItemView* list() const;
    // Where a row shows in the list's viewport.
    QRect rowRect(int row) const;
    QuietButton* manageButton() const { return manage_; }

signals:
    void selectedIndexChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);
    QList<WorkspaceProfile> profiles_;
    ProfileHandler onLaunch_;
    std::function<void()> onManage_;
    std::function<void()> onCancel_;
    int selectedIndex_ = 0;
    PaintedRowsModel* model_ = nullptr;
    QuietListView* list_ = nullptr;
    QuietButton* manage_ = nullptr;
};

} // namespace qm
