#include "platform/x11/QtFileDialogs.hpp"

#include "platform/DesktopIcons.hpp"
#include "platform/x11/DialogOwnership.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>

namespace qm {

namespace {

// Types and icons from file names alone. Finding a type from the contents reads the file
// on the UI thread as the user types or lists a folder, and some files never answer
// (/proc/kmsg waits for the next kernel message): the whole program would stop.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile()) {
            return QFileIconProvider::icon(info);
        }
        const QMimeType type = mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File)));
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase mimes_;
};

// A dialog class as it is made: it lets its owner know before it goes.
template <typename Dialog> class Owned final : public Dialog {
public:
    using Dialog::Dialog;

    DialogOwnership* ownership = nullptr;

    void done(int result) override
    {
        if (ownership) {
            ownership->dialogClosing();
        }
        Dialog::done(result);
    }
};

// A dialog made for one question and deleted after it; its owner may delete it first
// (QDialog::exec then returns).
template <typename Dialog> class OneDialog {
public:
    template <typename... Args>
    explicit OneDialog(QWidget* owner, Args&&... args)
        : dialog_(new Owned<Dialog>(owner ? owner->window() : nullptr, std::forward<Args>(args)...))
    {
        if constexpr (std::is_base_of_v<QFileDialog, Dialog>) {
            // The portal dialogs of some desktops cannot be driven from tests and ignore a
            // proposed name; Qt's own dialog behaves the same everywhere.
            dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
            dialog_->setIconProvider(&icons_);
        }
        if (owner) {
            dialog_->ownership = new DialogOwnership(*dialog_);
        }
    }
    ~OneDialog() { delete dialog_.data(); }
    OneDialog(const OneDialog&) = delete;
    OneDialog& operator=(const OneDialog&) = delete;

    Dialog* operator->() const { return dialog_.data(); }
    Dialog& operator*() const { return *dialog_; }
    // Accepted, and the dialog is still there to be asked.
    bool run() { return dialog_->exec() == QDialog::Accepted && dialog_; }

private:
    // Before the dialog: its file model asks the provider until the dialog is gone.
    NameOnlyIconProvider icons_;
    QPointer<Owned<Dialog>> dialog_;
};

// Qt's own dialog in multi-file mode, except that "Open" also takes selected folders
// instead of entering them (a double click still enters one).
class ItemsDialog : public QFileDialog {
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

// Qt's save dialog that adds the required suffix before anything is checked (so that
// the question about replacing a file is about the file that will be written) and
// refuses a place nothing can be saved to.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    SaveFileRequest request;
    QString chosenPath; // once accepted

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty() || QFileInfo(chosen.constFirst()).isDir()) {
            QFileDialog::accept(); // enters the folder
            return;
        }
        const QString path = request.withRequiredSuffix(chosen.constFirst());
        if (const auto problem = QtFileDialogs::saveLocationProblem(path)) {
            QMessageBox::warning(this, windowTitle(), *problem);
            return;
        }
        const QFileInfo target(path);
        if (target.exists()
            && QMessageBox::warning(
                   this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(target.fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes) {
            return;
        }
        chosenPath = path;
        QDialog::accept();
    }
};

std::optional<QStringList> runOpenDialog(const OpenFileRequest& request, QFileDialog::FileMode mode)
{
    OneDialog<QFileDialog> dialog(request.owner, request.title, request.directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(mode);
    dialog->setNameFilters(request.nameFilters);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!request.places.isEmpty()) {
        QList<QUrl> places;
        for (const QString& place : request.places)
            places << QUrl::fromLocalFile(place);
        dialog->setSidebarUrls(places);
    }
    if (!dialog.run() || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles();
}

} // namespace

std::optional<QString> QtFileDialogs::saveLocationProblem(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        return QStringLiteral("“%1” is not a file that can be replaced. Choose another name.").arg(target.fileName());
    }
    // Every writer saves beside the target and renames over it, so the folder must take
    // a new file; asking it is the only sure test (a root user passes every access check
    // on /proc).
    QTemporaryFile probe(QDir(target.absolutePath()).filePath(QStringLiteral(".quillmoor-XXXXXX")));
    if (!probe.open()) {
        return QStringLiteral("Nothing can be saved in “%1”. Choose another folder.")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    }
    return std::nullopt;
}

std::optional<QString> QtFileDialogs::chooseSaveLocation(const SaveFileRequest& request)
{
    OneDialog<SaveDialog> dialog(request.owner, request.title, request.directory);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(request.nameFilters);
    dialog->request = request;
    dialog->selectFile(request.suggestedName);
    if (!dialog.run() || dialog->chosenPath.isEmpty())
        return std::nullopt;
    return dialog->chosenPath;
}

std::optional<QStringList> QtFileDialogs::chooseItemsToOpen(const OpenItemsRequest& request)
{
    OneDialog<ItemsDialog> dialog(request.owner, request.title, request.directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (!dialog.run() || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles();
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
    OneDialog<QDialog> holder(request.owner);
    QDialog& dialog = *holder;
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
    if (!holder.run() || list->selectedItems().isEmpty())
        return std::nullopt;
    QStringList ids;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            ids << list->item(i)->data(Qt::UserRole).toString();
    }
    return ids;
}

} // namespace qm
