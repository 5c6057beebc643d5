#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QStyledItemDelegate>
#include <optional>

namespace qm {

class LocalizationManager;
class PaintedRowsModel;

// Draws one profile of the quick launcher: icon tile, name, counts and its hot key or
// ordinal, on the accent's plate while selected. The name is the user's, elided at the
// row's edge; the counts line is the program's own.
class WorkspaceQuickLauncherRowDelegate final : public QStyledItemDelegate, public WholeTextRows {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    // Space under each row, between it and the next.
    static constexpr int rowGap = 6;

    // `profiles`, `model` and `texts` outlive the delegate.
    WorkspaceQuickLauncherRowDelegate(const QList<WorkspaceProfile>& profiles, const PaintedRowsModel& model,
                                      const LocalizationManager& texts, QObject* parent = nullptr);

    // The hot key as the user reads it, the ordinal "1"…"9" of the row at `index`, or nothing.
    static QString trailingText(const WorkspaceProfile& profile, int index);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<WholeText> wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Where a row draws each of its parts.
    struct RowLayout {
        QRectF row;
        QRectF tile;
        std::optional<QRectF> badge;
        QString badgeText;
        WholeText name;
        WholeText counts;
    };
    RowLayout layout(const QStyleOptionViewItem& option, int index) const;

    const QList<WorkspaceProfile>& profiles_;
    const PaintedRowsModel& model_;
    const LocalizationManager& texts_;
};

} // namespace qm
