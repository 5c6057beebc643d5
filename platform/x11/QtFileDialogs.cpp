#include "platform/x11/QtFileDialogs.hpp"

#include "core/I18n/LocalizationManager.hpp"
#include "platform/x11/ApplicationChoiceModel.hpp"
#include "platform/x11/DialogOwnership.hpp"
#include "platform/x11/LocalizedFileColumns.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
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
// (/proc/kmsg waits for the next kernel message): the whole program would stop. A folder
// is called by the UI language's word (Qt's translations have it in German alone); a
// file by its type's name in the default locale (see DefaultLocaleWhileOpen). The
// dialog's model asks from a thread of its own.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    explicit NameOnlyIconProvider(QString folder) : folder_(std::move(folder)) { }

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
        if (info.isDir()) {
            return folder_;
        }
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }

private:
    const QString folder_;
    QMimeDatabase mimes_;
};

// Qt's file dialog names file types (shared-mime-info's names) in the default locale: while
// one of ours is open, that is the UI language's. Set before the dialog exists and put
// back once it, and the thread that lists its folder, are gone; nothing else of ours reads
// the default locale.
class DefaultLocaleWhileOpen {
public:
    explicit DefaultLocaleWhileOpen(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleWhileOpen() { QLocale::setDefault(previous_); }
    DefaultLocaleWhileOpen(const DefaultLocaleWhileOpen&) = delete;
    DefaultLocaleWhileOpen& operator=(const DefaultLocaleWhileOpen&) = delete;

private:
    const QLocale previous_;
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
    explicit OneDialog(const LocalizationManager& texts, QWidget* owner, Args&&... args)
        : locale_(texts.locale())
        , icons_(texts.string(QStringLiteral("ui.file_dialog.folder")))
        , dialog_(new Owned<Dialog>(owner ? owner->window() : nullptr, std::forward<Args>(args)...))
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
    DefaultLocaleWhileOpen locale_;
    NameOnlyIconProvider icons_;
    QPointer<Owned<Dialog>> dialog_;
};

QString text(const LocalizationManager& texts, const char* key) { return texts.string(QString::fromLatin1(key)); }

// Qt's labels and buttons in the UI language, its sizes and dates written the language's
// way (Qt's own words come from its translations); `acceptKey` names the accepting button.
void speak(QFileDialog& dialog, const LocalizationManager& texts, const char* acceptKey)
{
    dialog.setLayoutDirection(texts.isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    dialog.setProxyModel(new LocalizedFileColumns(texts.locale(), &dialog));
    dialog.setLabelText(QFileDialog::LookIn, text(texts, "ui.file_dialog.look_in"));
    dialog.setLabelText(QFileDialog::FileName, text(texts, "ui.file_dialog.file_name"));
    dialog.setLabelText(QFileDialog::FileType, text(texts, "ui.file_dialog.file_type"));
    dialog.setLabelText(QFileDialog::Accept, text(texts, acceptKey));
    dialog.setLabelText(QFileDialog::Reject, text(texts, "ui.file_dialog.cancel"));
}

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
    const LocalizationManager* texts = nullptr;
    QString chosenPath; // once accepted

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty() || QFileInfo(chosen.constFirst()).isDir()) {
            QFileDialog::accept(); // enters the folder
            return;
        }
        const QString path = request.withRequiredSuffix(chosen.constFirst());
        if (const auto problem = QtFileDialogs::saveLocationProblem(path, *texts)) {
            QMessageBox::warning(this, windowTitle(), *problem);
            return;
        }
        const QFileInfo target(path);
        if (target.exists() && !confirmReplacing(target.fileName())) {
            return;
        }
        chosenPath = path;
        QDialog::accept();
    }

private:
    bool confirmReplacing(const QString& name)
    {
        QMessageBox question(
            QMessageBox::Warning, windowTitle(),
            texts->string(QStringLiteral("ui.file_dialog.replace_question"), {{QStringLiteral("name"), name}}),
            QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        question.button(QMessageBox::Yes)->setText(text(*texts, "ui.file_dialog.yes"));
        question.button(QMessageBox::No)->setText(text(*texts, "ui.file_dialog.no"));
        return question.exec() == QMessageBox::Yes;
    }
};

// Home where the request names no folder: Qt would start in the working directory,
// which for a program started by the desktop is any folder at all.
QString startFolder(const QString& asked) { return asked.isEmpty() ? QDir::homePath() : asked; }

// The request's file types; where it names none, "All files (*)" in the UI language (an
// empty list would leave the type list blank, and Qt's own words are not in every language).
void offerTypes(QFileDialog& dialog, const QStringList& nameFilters, const LocalizationManager& texts)
{
    dialog.setNameFilters(nameFilters.isEmpty() ? QStringList{text(texts, "ui.file_dialog.all_files")} : nameFilters);
}

std::optional<QStringList> runOpenDialog(const OpenFileRequest& request, QFileDialog::FileMode mode,
                                         const LocalizationManager& texts)
{
    OneDialog<QFileDialog> dialog(texts, request.owner, request.title, startFolder(request.directory));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(mode);
    speak(*dialog, texts, mode == QFileDialog::Directory ? "ui.file_dialog.choose" : "ui.file_dialog.open");
    offerTypes(*dialog, request.nameFilters, texts);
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

const LocalizationManager& QtFileDialogs::texts() const
{
    static const LocalizationManager english(AppLanguage::en);
    return texts_ ? *texts_ : english;
}

std::optional<QString> QtFileDialogs::saveLocationProblem(const QString& path, const LocalizationManager& texts)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        return texts.string(QStringLiteral("ui.file_dialog.not_replaceable"),
                            {{QStringLiteral("name"), target.fileName()}});
    }
    // Every writer saves beside the target and renames over it, so the folder must take
    // a new file; asking it is the only sure test (a root user passes every access check
    // on /proc).
    QTemporaryFile probe(QDir(target.absolutePath()).filePath(QStringLiteral(".quillmoor-XXXXXX")));
    if (!probe.open()) {
        return texts.string(QStringLiteral("ui.file_dialog.folder_refuses"),
                            {{QStringLiteral("folder"), QDir::toNativeSeparators(target.absolutePath())}});
    }
    return std::nullopt;
}

std::optional<QString> QtFileDialogs::chooseSaveLocation(const SaveFileRequest& request)
{
    OneDialog<SaveDialog> dialog(texts(), request.owner, request.title, startFolder(request.directory));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    offerTypes(*dialog, request.nameFilters, texts());
    dialog->request = request;
    dialog->texts = &texts();
    speak(*dialog, texts(), "ui.file_dialog.save");
    dialog->selectFile(request.suggestedName);
    if (!dialog.run() || dialog->chosenPath.isEmpty())
        return std::nullopt;
    return dialog->chosenPath;
}

std::optional<QStringList> QtFileDialogs::chooseItemsToOpen(const OpenItemsRequest& request)
{
    OneDialog<ItemsDialog> dialog(texts(), request.owner, request.title, startFolder(request.directory));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    offerTypes(*dialog, {}, texts());
    speak(*dialog, texts(), "ui.file_dialog.open");
    if (!dialog.run() || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles();
}

std::optional<QString> QtFileDialogs::chooseFileToOpen(const OpenFileRequest& request)
{
    const auto files = runOpenDialog(request, QFileDialog::ExistingFile, texts());
    return files ? std::optional(files->constFirst()) : std::nullopt;
}

std::optional<QStringList> QtFileDialogs::chooseFilesToOpen(const OpenFileRequest& request)
{
    return runOpenDialog(request, QFileDialog::ExistingFiles, texts());
}

std::optional<QString> QtFileDialogs::chooseFolder(const OpenFileRequest& request)
{
    const auto folders = runOpenDialog(request, QFileDialog::Directory, texts());
    return folders ? std::optional(folders->constFirst()) : std::nullopt;
}

std::optional<QStringList> QtFileDialogs::chooseApplications(const ApplicationChoiceRequest& request)
{
    OneDialog<QDialog> holder(texts(), request.owner);
    QDialog& dialog = *holder;
    dialog.setWindowTitle(request.title);
    dialog.setLayoutDirection(texts().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    dialog.resize(420, 480);
    auto* column = new QVBoxLayout(&dialog);
    auto* filter = new QLineEdit(&dialog);
    filter->setPlaceholderText(text(texts(), "ui.file_dialog.filter_applications"));
    filter->setClearButtonEnabled(true);
    auto* list = new QListView(&dialog);
    auto* choices = new ApplicationChoiceModel(request.applications, list);
    list->setModel(choices);
    list->setIconSize(QSize(24, 24));
    // Rows laid out without asking each one: an icon is looked up only for a row drawn.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(request.allowsMultipleSelection ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(text(texts(), "ui.file_dialog.ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(text(texts(), "ui.file_dialog.cancel"));
    ok->setEnabled(false);
    QItemSelectionModel* selection = list->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, ok,
                     [selection, ok] { ok->setEnabled(selection->hasSelection()); });
    QObject::connect(list, &QListView::doubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A row filtered out stays chosen, as it was.
    QObject::connect(filter, &QLineEdit::textChanged, list, [list, choices](const QString& text) {
        for (int row = 0; row < choices->rowCount(); ++row)
            list->setRowHidden(row, !choices->rowMatches(row, text));
    });
    column->addWidget(filter);
    column->addWidget(list, 1);
    column->addWidget(buttons);
    if (!holder.run() || !selection->hasSelection())
        return std::nullopt;
    QModelIndexList chosen = selection->selectedRows();
    // In the list's order, not the order they were chosen in.
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList ids;
    for (const QModelIndex& index : std::as_const(chosen))
        ids << index.data(ApplicationChoiceModel::idRole).toString();
    return ids;
}

} // namespace qm
