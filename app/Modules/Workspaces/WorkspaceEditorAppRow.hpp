#pragma once

#include "core/Engines/TesselGridSelection.hpp"

#include <QWidget>
#include <optional>

class QLabel;
class QMenu;

namespace qm {

class LocalizationManager;
class MiniGridGlyph;
class PlainSymbolButton;
class QuietButton;
class QuietLabel;
class SymbolView;
struct ResolvedAppInfo;

// One application of the workspace editor: its icon, name and key, the glyph and menu of
// its window layout, and its remove button. Made once and shown again for another
// application as the list scrolls; its menu and button act on the application the row
// shows when they are used.
class WorkspaceEditorAppRow final : public QWidget {
    Q_OBJECT
public:
    // Every row's layout menu is `menuWidth` wide, so that the menus line up.
    WorkspaceEditorAppRow(const LocalizationManager& texts, int menuWidth, QWidget* parent = nullptr);

    // Shows the application `entry`, resolved as `info`, keyed `key`, with its layout.
    void showApp(const QString& entry, const ResolvedAppInfo& info, const QString& key,
                 const std::optional<TesselGridSelection>& selection);
    const QString& entry() const { return entry_; }
    QuietButton* layoutMenuButton() const { return menuButton_; }

    // Room in a layout menu's button for the longest choice in the UI language, for rows
    // made in `host`.
    static int layoutMenuWidth(const LocalizationManager& texts, QWidget& host);

signals:
    void layoutChosen(const QString& entry, const std::optional<TesselGridSelection>& selection);
    void removeRequested(const QString& entry);

private:
    const LocalizationManager& texts_;
    QString entry_;
    QLabel* icon_;
    SymbolView* symbol_;
    QuietLabel* name_;
    QuietLabel* key_;
    MiniGridGlyph* glyph_;
    QuietButton* menuButton_;
};

} // namespace qm
