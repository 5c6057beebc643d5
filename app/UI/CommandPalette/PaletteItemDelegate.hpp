#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"

#include <QStyledItemDelegate>
#include <optional>

namespace qm {

class CommandPaletteModel;
struct CommandPaletteItem;

// Draws one palette row: symbol, title over an optional subtitle, an optional badge at
// the trailing edge, with the highlighted look taking precedence over the hover look.
// Each text keeps to one line: the user's are elided at the row's edge, the program's own
// are meant to fit.
class PaletteItemDelegate final : public QStyledItemDelegate, public WholeTextRows {
    Q_OBJECT

public:
    explicit PaletteItemDelegate(const CommandPaletteModel& model, QObject* parent = nullptr);

    // Space under each row, between it and the next.
    static constexpr int rowGap = 4;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QList<WholeText> wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static int rowHeight(bool hasSubtitle);

private:
    // Where a row draws each of its parts.
    struct RowLayout {
        QRectF row;
        QRectF symbol;
        std::optional<QRectF> badge;
        QString badgeText;
        WholeText title;
        std::optional<WholeText> subtitle;
    };
    static RowLayout layout(const QStyleOptionViewItem& option, const CommandPaletteItem& item);

    const CommandPaletteModel& model_;
};

} // namespace qm
