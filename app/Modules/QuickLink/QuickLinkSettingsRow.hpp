#pragma once

#include "app/UI/DesignSystem/FaintPlate.hpp"

class QAbstractButton;
class QLabel;

namespace qm {

class CapsuleLabel;
class LocalizationManager;
class QuietButton;
class QuietLabel;
class SymbolView;
struct QuickLinkItem;
struct QuickLinkVisualMetadata;

// One link's row on the settings page: its icon, title, category and target, a mark for a
// target that cannot be found, then Launch, Edit and Delete. Made once and shown for one
// link after another as the page scrolls; everything it shows comes from the link it is
// bound to.
class QuickLinkSettingsRow final : public FaintPlate {
    Q_OBJECT
public:
    QuickLinkSettingsRow(const LocalizationManager& texts, QWidget* parent);

    void bind(const QuickLinkItem& item, const QuickLinkVisualMetadata& metadata);

    bool showsMissing() const { return showsMissing_; }
    QuietButton* launchButton() const { return launch_; }
    QuietButton* editButton() const { return edit_; }
    QuietButton* deleteButton() const { return remove_; }

private:
    QLabel* fileIcon_;
    SymbolView* symbol_;
    QuietLabel* title_;
    CapsuleLabel* category_;
    QuietLabel* missing_;
    QuietLabel* target_;
    QuietButton* launch_;
    QuietButton* edit_;
    QuietButton* remove_;
    bool showsMissing_ = false;
};

} // namespace qm
