#include "platform/x11/QtFileDialogs.hpp"

#include "platform/DesktopIcons.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

// Qt's own dialog in multi-file mode, except that "Open" also takes selected folders
// instead of entering them (a double click still enters one).
class ItemsDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const bool allExist = !chosen.isEmpty()
            && std::all_of(chosen.cbegin(), chosen.cend(), [](const QString& path) { return QFileInfo::exists(path); });
        if (allExist) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};


// The portal dialogs of some desktops cannot be driven from tests; Qt's own dialog
// behaves the same everywhere.
std::optional<QStringList> runOpenDialog(const OpenFileRequest& request, QFileDialog::FileMode mode)
{
    QFileDialog dialog(nullptr, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    dialog.setNameFilters(request.nameFilters);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.places.isEmpty()) {
        QList<QUrl> places;
        for (const QString& place : request.places)
            places << QUrl::fromLocalFile(place);
        dialog.setSidebarUrls(places);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace

std::optional<QString> QtFileDialogs::chooseSaveLocation(const SaveFileRequest& request)
{
    QFileDialog dialog(nullptr, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.selectFile(request.suggestedName);
    // The portal dialogs of some desktops ignore the proposed name.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QStringList> QtFileDialogs::chooseItemsToOpen(const OpenItemsRequest& request)
{
    ItemsDialog dialog(nullptr, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> QtFileDialogs::chooseFileToOpen(const OpenFileRequest& request)
{
    const auto files = runOpenDialog(request, QFileDialog::ExistingFile);
    return files ? std::optional(files->constFirst()) : std::nullopt;
}

std::optional<QStringList> QtFileDialogs::chooseFilesToOpen(const OpenFileRequest& request)
{
    return runOpenDialog(request, QFileDialog::ExistingFiles);
}

std::optional<QString> QtFileDialogs::chooseFolder(const OpenFileRequest& request)
{
    const auto folders = runOpenDialog(request, QFileDialog::Directory);
    return folders ? std::optional(folders->constFirst()) : std::nullopt;
}

std::optional<QStringList> QtFileDialogs::chooseApplications(const ApplicationChoiceRequest& request)
{
    QDialog dialog;
    dialog.setWindowTitle(request.title);
    dialog.resize(420, 480);
    auto* column = new QVBoxLayout(&dialog);
    auto* filter = new QLineEdit(&dialog);
    filter->setPlaceholderText(QStringLiteral("Filter applications"));
    filter->setClearButtonEnabled(true);
    auto* list = new QListWidget(&dialog);
    list->setIconSize(QSize(24, 24));
    list->setSelectionMode(request.allowsMultipleSelection ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
    for (const DesktopEntry& entry : request.applications) {
        auto* item =
            new QListWidgetItem(DesktopIcons::application(entry), entry.name.isEmpty() ? entry.id : entry.name, list);
        item->setData(Qt::UserRole, entry.id);
        item->setToolTip(entry.id);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    QObject::connect(list, &QListWidget::itemSelectionChanged, ok,
                     [list, ok] { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(filter, &QLineEdit::textChanged, list, [list](const QString& text) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            item->setHidden(!item->text().contains(text, Qt::CaseInsensitive)
                            && !item->data(Qt::UserRole).toString().contains(text, Qt::CaseInsensitive));
        }
    });
    column->addWidget(filter);
    column->addWidget(list, 1);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return std::nullopt;
    QStringList ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            ids << list->item(i)->data(Qt::UserRole).toString();
    }
    return ids;
}

} // namespace qm
