#pragma once

#include <QDialog>

namespace qm {

// A dialog that opens over its settings window: at the size it keeps, centred on that
// window and wholly on its screen, however often it is opened.
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    explicit SheetDialog(QWidget* parent = nullptr) : QDialog(parent) { }

    void setVisible(bool visible) override;
};

} // namespace qm
