#pragma once

#include "app/App/PiecedPlainTextEdit.hpp"

namespace qm {

class SoftWarningToastManager;

// A plain-text editor that never holds more than `limit` characters (UTF-16 units, as
// the stored field counts them): a key that would pass it is refused and a paste, drop
// or input-method text is cut at a character boundary, each with the toast of
// `TextEntryLimit`.
class LimitedPlainTextEdit final : public PiecedPlainTextEdit {
    Q_OBJECT

public:
    LimitedPlainTextEdit(qsizetype limit, SoftWarningToastManager& toast, QWidget* parent = nullptr);

    qsizetype limit() const { return limit_; }
    // Inserts at the cursor as much of `text` as fits, as a paste would.
    void insertWithinLimit(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Units an insertion at the cursor may add (the selection goes with it), exact at least
    // as far as `wanted`.
    qsizetype room(qsizetype wanted) const;
    // How much of `text` may go in; tells the user when that is not all of it.
    qsizetype fitting(const QString& text);

    const qsizetype limit_;
    SoftWarningToastManager& toast_;
};

} // namespace qm
