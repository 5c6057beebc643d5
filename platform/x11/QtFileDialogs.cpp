#include "platform/x11/QtFileDialogs.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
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

} // namespace

std::optional<QString> QtFileDialogs::chooseSaveLocation(const SaveFileRequest& request)
{
    QFileDialog dialog(nullptr, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.selectFile(request.suggestedName);
    // The portal dialogs of some desktops cannot be driven from tests and ignore the
    // proposed name; Qt's own dialog behaves the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtFileDialogs::chooseFileToOpen(const OpenFileRequest& request)
{
    QFileDialog dialog(nullptr, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(request.nameFilters);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.places.isEmpty()) {
        QList<QUrl> places;
        for (const QString& place : request.places)
            places << QUrl::fromLocalFile(place);
        dialog.setSidebarUrls(places);
    }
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

} // namespace qm
