/*
 * Turns a permission's status into text in the UI language and shows it in a message box that does
 * not block the rest of the program. show() sets the title and text anew on each call, through
 * title() and text(). For a permission not granted, text() looks up a key for the problem and
 * falls back on the reason the status carries. The open boxes are kept in static guarded pointers,
 * so a later call finds the box again or makes a new one.
 */
#include "app/App/PermissionExplanationBox.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <array>

namespace qm {

namespace {

QString problemKey(PermissionProblem problem)
{
    switch (problem) {
    case PermissionProblem::waylandSession:
        return QStringLiteral("ui.permissions.problem.wayland");
    case PermissionProblem::noX11Display:
        return QStringLiteral("ui.permissions.problem.no_display");
    case PermissionProblem::xwayland:
        return QStringLiteral("ui.permissions.problem.xwayland");
    case PermissionProblem::noXTest:
        return QStringLiteral("ui.permissions.problem.no_xtest");
    case PermissionProblem::noWindowManager:
        return QStringLiteral("ui.permissions.problem.no_window_manager");
    case PermissionProblem::screenUnreadable:
        return QStringLiteral("ui.permissions.problem.screen_unreadable");
    case PermissionProblem::unspecified:
        // Has no key: the empty string returned below makes text() show the status's own reason,
        // as it stands.
        break;
    }
    return {};
}

} // namespace

QString PermissionExplanationBox::title(PermissionKind kind, const LocalizationManager& texts)
{
    return texts.string(kind == PermissionKind::accessibility ? QStringLiteral("ui.permissions.accessibility")
                                                              : QStringLiteral("ui.permissions.screen_recording"));
}

QString PermissionExplanationBox::text(PermissionKind kind, const PermissionStatus& status,
                                       const LocalizationManager& texts)
{
    if (status.granted)
        return texts.string(QStringLiteral("ui.permissions.available"),
                            {{QStringLiteral("permission"), title(kind, texts)}});
    const QString key = problemKey(status.problem);
    return key.isEmpty() ? status.reason : texts.string(key);
}

void PermissionExplanationBox::show(PermissionKind kind, const PermissionStatus& status,
                                    const LocalizationManager& texts)
{
    // Closing a box deletes it (WA_DeleteOnClose), which clears its QPointer, so the next call
    // makes a new box instead of using a dangling pointer. Accessibility has slot 0, screen
    // recording slot 1.
    static std::array<QPointer<QMessageBox>, 2> shown;
    QPointer<QMessageBox>& box = shown[kind == PermissionKind::accessibility ? 0 : 1];
    if (!box) {
        box = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Close);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    }
    // Asked again after a language change, the box speaks the new language.
    box->setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    box->setWindowTitle(title(kind, texts));
    box->setText(text(kind, status, texts));
    box->button(QMessageBox::Close)->setText(texts.string(QStringLiteral("ui.command_palette.hint_esc")));
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace qm
