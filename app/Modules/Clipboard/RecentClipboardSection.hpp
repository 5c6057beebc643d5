#pragma once

#include "app/UI/DesignSystem/QuietCard.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>

class QVBoxLayout;

namespace qm {

class ClipboardModuleRuntime;
class LocalizationManager;
class HoverRowButton;
class QuietLabel;

// The card of the three most recent clipboard items (pinned first); a row closes the
// popover and pastes the item. Without items it shows the module's one-line hint.
class RecentClipboardSection final : public QuietCard {
    Q_OBJECT

public:
    static constexpr int shownItems = 3;

    // Both outlive the section.
    RecentClipboardSection(ClipboardModuleRuntime& runtime, LocalizationManager& texts, QWidget* parent = nullptr);

    const QList<HoverRowButton*>& rows() const { return rows_; }
    bool showsHint() const;
    void refresh();

    // The row's title for an item of each kind; of a text, the head that one line shows.
    static QString rowTitle(const ClipboardItem& item, const LocalizationManager& texts);

private:
    ClipboardModuleRuntime& runtime_;
    LocalizationManager& texts_;
    QuietLabel* heading_;
    QuietLabel* hint_;
    QVBoxLayout* rowsLayout_;
    QList<HoverRowButton*> rows_;
};

} // namespace qm
