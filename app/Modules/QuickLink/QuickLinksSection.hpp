#pragma once

#include "app/UI/DesignSystem/QuietCard.hpp"

#include <QList>

class QVBoxLayout;

namespace qm {

class ModuleContext;
class QuickLinkModuleRuntime;
class HoverRowButton;
class QuietLabel;

// The card of the first three stored quick links; a row closes the popover and opens
// its link.
class QuickLinksSection final : public QuietCard {
    Q_OBJECT

public:
    static constexpr int shownLinks = 3;

    // Both outlive the section, which hides itself while there is no link.
    QuickLinksSection(QuickLinkModuleRuntime& runtime, ModuleContext& context, QWidget* parent = nullptr);

    const QList<HoverRowButton*>& rows() const { return rows_; }
    void refresh();

private:
    QuickLinkModuleRuntime& runtime_;
    ModuleContext& context_;
    QuietLabel* heading_;
    QVBoxLayout* rowsLayout_;
    QList<HoverRowButton*> rows_;
};

} // namespace qm
