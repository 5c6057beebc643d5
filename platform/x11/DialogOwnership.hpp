#pragma once

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class QWindow;

namespace qm {

// Keeps a dialog in front of the window it is opened from, its Qt parent. The window
// manager stacks a transient dialog above its managed owner, keep-above layer included,
// and gives the owner the keyboard back when the dialog goes. An override-redirect owner
// it neither stacks nor focuses: that owner is put directly below the dialog's frame
// whenever the dialog shows (the dialog in front of it, the owner still in front of
// everything else) and takes the keyboard before the dialog goes. Lives as a child of
// the dialog.
class DialogOwnership final : public QObject {
    Q_OBJECT
public:
    // Call before the dialog is shown.
    explicit DialogOwnership(QDialog& dialog);
    // Call as the dialog closes, before it is hidden: a focused window that vanishes
    // leaves the keyboard to the window manager, which gives it to another application.
    void dialogClosing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepOwnerBelowDialog();
    bool unmanagedOwnerShows() const;

    QDialog& dialog_;
    QPointer<QWidget> owner_;
    QPointer<QWindow> dialogWindow_;
};

} // namespace qm
