#include "app/App/UnsavedChangesBox.hpp"

#include "app/App/SaveFailureNotice.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace qm::UnsavedChangesBox {

namespace {

QPointer<QMessageBox>& box()
{
    static QPointer<QMessageBox> shown;
    return shown;
}

} // namespace

QString text(const std::vector<StorageError>& unsaved, const LocalizationManager& texts)
{
    QStringList lines{texts.string(QStringLiteral("ui.quit_unsaved.text"))};
    for (const StorageError& error : unsaved)
        lines << SaveFailureNotice::problem(texts, error);
    return lines.join(QLatin1Char('\n'));
}

QMessageBox* ask(const std::vector<StorageError>& unsaved, const LocalizationManager& texts, std::function<void()> quit)
{
    QPointer<QMessageBox>& shown = box();
    // Asked again: the box shown takes the new list and the new answer.
    delete shown;
    shown = new QMessageBox(QMessageBox::Warning, texts.string(QStringLiteral("ui.quit_unsaved.title")),
                            text(unsaved, texts));
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setModal(false);
    shown->setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    shown->setInformativeText(texts.string(QStringLiteral("ui.quit_unsaved.advice")));
    QPushButton* quitting =
        shown->addButton(texts.string(QStringLiteral("ui.quit_unsaved.quit")), QMessageBox::DestructiveRole);
    QPushButton* keeping =
        shown->addButton(texts.string(QStringLiteral("ui.quit_unsaved.keep")), QMessageBox::RejectRole);
    // Return and Escape keep the program, and its changes, running.
    shown->setDefaultButton(keeping);
    shown->setEscapeButton(keeping);
    QObject::connect(quitting, &QAbstractButton::clicked, shown, [quit = std::move(quit)] {
        if (quit)
            quit();
    });
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

QMessageBox* shown() { return box(); }

} // namespace qm::UnsavedChangesBox
