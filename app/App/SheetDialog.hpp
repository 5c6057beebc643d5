#pragma once

#include <QDialog>

namespace qm {

// A dialog that opens over its settings window: at the size it keeps, centred on that
// window and wholly on its screen, however often it is opened, and laid out in that
// window's direction (a window takes the application's otherwise, not its parent's).
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    explicit SheetDialog(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParentDirection();
};

} // namespace qm
