#include "app/App/UnsavedChangesBox.hpp"

#include "app/App/SaveFailureNotice.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QAbstractButton>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace qm::UnsavedChangesBox {

namespace {

QPointer<QMessageBox>& box()
{
    static QPointer<QMessageBox> shown;
    return shown;
}

// The widest a message box's line may be unwrapped on the screen: the box's own rule gives it no
// more than the screen's width less 480 (1,000 at most; a narrow screen whole), and its
// symbol and margins take about 150 of that.
int widestUnwrappedLine()
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const int available = screen != nullptr ? screen->availableGeometry().width() : 1024;
    constexpr int symbolAndMargins = 150;
    return (available <= 1024 ? available : std::min(available - 480, 1000)) - symbolAndMargins;
}

// A box's words wrap at half the screen's width, anywhere in a word of a language written
// without spaces ("くださ/い"): the box is widened so that each line of its words, a file and
// its reason, shows whole where the screen has room.
void widenForItsLines(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& text : {box.text(), box.informativeText()})
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest + 1, widestUnwrappedLine()));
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
    widenForItsLines(*shown);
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
