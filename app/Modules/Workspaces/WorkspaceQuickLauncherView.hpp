#pragma once

#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QAbstractButton>
#include <QList>
#include <functional>
#include <optional>

namespace qm {

class LocalizationManager;
class QuietButton;

// One profile of the quick launcher: icon tile, name, counts and its hot key or ordinal.
class WorkspaceQuickLauncherRow final : public QAbstractButton, public WholeTextPainter {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;

    // `texts` outlives the row.
    WorkspaceQuickLauncherRow(const WorkspaceProfile& profile, int index, const LocalizationManager& texts,
                              QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The hot key as the user reads it, the ordinal "1"…"9", or nothing.
    QString trailingText() const;

    QSize sizeHint() const override;
    // The counts line: the name is the user's, elided at the row's edge.
    QList<WholeText> wholeTexts() const override;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // Where the row draws each of its parts.
    struct RowLayout {
        QRectF tile;
        std::optional<QRectF> badge;
        QString badgeText;
        WholeText name;
        WholeText counts;
    };
    RowLayout layout() const;
    static QFont badgeFont();

    WorkspaceProfile profile_;
    int index_;
    const LocalizationManager& texts_;
    bool selected_ = false;
};

// The quick launcher: the profiles as they were when it opened; a click, Return or a
// digit 1-9 launches one. The selection is clamped whenever it is read, never written
// back, so one left from an earlier showing (`selectedIndex`) stays valid.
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
    const QList<WorkspaceQuickLauncherRow*>& rows() const { return rows_; }
    QuietButton* manageButton() const { return manage_; }

signals:
    void selectedIndexChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);
    void refreshRows();

    QList<WorkspaceProfile> profiles_;
    ProfileHandler onLaunch_;
    std::function<void()> onManage_;
    std::function<void()> onCancel_;
    int selectedIndex_ = 0;
    QList<WorkspaceQuickLauncherRow*> rows_;
    QuietButton* manage_ = nullptr;
};

} // namespace qm
