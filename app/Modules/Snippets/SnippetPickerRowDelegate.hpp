#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"

#include <QStyledItemDelegate>
#include <functional>

namespace qm {

class PaintedRowsModel;
class SnippetPickerRows;
struct TextSnippet;

// Draws one picker row: the title over a one-line preview of the expansion, the trigger as
// a key cap at the trailing edge, on the accent's faint fill while highlighted. The texts
// are the user's, each elided at the row's edge; the preview is made as the row is drawn,
// so it shows the tokens as they expand now.
class SnippetPickerRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Preview = std::function<QString(const TextSnippet&)>;

    // Space under each row, between it and the next.
    static constexpr int rowGap = 4;

    // `rows` and `model` outlive the delegate.
    SnippetPickerRowDelegate(const SnippetPickerRows& rows, const PaintedRowsModel& model, Preview preview,
                             QObject* parent = nullptr);

    static int rowHeight();
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QString preview(const TextSnippet& snippet) const { return preview_(snippet); }

private:
    // Where a row draws each of its parts.
    struct RowLayout {
        QRectF row;
        QRectF keyCap;
        WholeText title;
        WholeText preview;
    };
    RowLayout layout(const QStyleOptionViewItem& option, const TextSnippet& snippet) const;

    const SnippetPickerRows& rows_;
    const PaintedRowsModel& model_;
    Preview preview_;
};

} // namespace qm
