// Qt's file dialogs as the program runs them: nothing in them reads a file to learn its
// type, a save dialog adds the required suffix before it asks about replacing a file, and
// a place nothing can be saved to is refused; every label, button and message is in the UI
// language.

#include "platform/x11/QtFileDialogs.hpp"

#include "app/App/QtTranslations.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QAbstractFileIconProvider>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "support/FileContents.hpp"
#include "support/FileReads.hpp"
#include "support/QtPrinters.hpp"
#include "support/WhileModal.hpp"

namespace qm {
namespace {

using test::whileModal;
using test::writeFile;

// Every kind of file dialog, each opened on `folder` (empty: none named).
std::vector<std::function<void()>> everyDialogOn(QtFileDialogs& dialogs, const QString& folder)
{
    // The functions keep a reference to the dialogs object, which must outlive them, but a copy of
    // the folder.
    return {
        [&dialogs, folder] { dialogs.chooseSaveLocation({QStringLiteral("Save"), folder, {}, {}, {}, nullptr}); },
        [&dialogs, folder] { dialogs.chooseFileToOpen({QStringLiteral("Open"), folder, {}, {}, nullptr}); },
        [&dialogs, folder] { dialogs.chooseFilesToOpen({QStringLiteral("Open"), folder, {}, {}, nullptr}); },
        [&dialogs, folder] { dialogs.chooseItemsToOpen({QStringLiteral("Add"), folder, nullptr}); },
        [&dialogs, folder] { dialogs.chooseFolder({QStringLiteral("Folder"), folder, {}, {}, nullptr}); },
    };
}

// Runs `open` and gives what `read` finds in the file dialog it shows, which is then
// cancelled; "<no dialog>" when none showed.
QString readFromDialog(const std::function<void()>& open, const std::function<QString(QFileDialog&)>& read)
{
    QString found = QStringLiteral("<no dialog>");
    // The handler has to be set up before open() runs, because open() does not return until its
    // dialog is closed. Returning false leaves the handler waiting for a later look; true ends its
    // work.
    whileModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            return false;
        }
        found = read(*dialog);
        // Cancelling is what lets open() return; what was read is already stored.
        dialog->reject();
        return true;
    });
    open();
    return found;
}

TEST(QtFileDialogs, EveryDialogTellsTypesByNameWithoutReadingAFile)
{
    QTemporaryDir dir;
    QByteArray png;
    {
        // QBuffer writes into png, so the picture exists as bytes in memory and can be saved under
        // a name without a suffix.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // A picture whose name does not say so: only reading it would tell.
    writeFile(dir.filePath(QStringLiteral("picture")), png);
    QtFileDialogs dialogs;
    for (const auto& open : everyDialogOn(dialogs, dir.path())) {
        const QString type = readFromDialog(open, [&](QFileDialog& dialog) {
            return dialog.iconProvider() ? dialog.iconProvider()->type(QFileInfo(dir.filePath("picture")))
                                         : QStringLiteral("<no provider>");
        });
        // "PNG image" could only come from the file's content. The other two checks rule out a
        // false pass, since a dialog that did not show or has no provider would differ from "PNG
        // image" as well.
        EXPECT_NE(type, QStringLiteral("PNG image"));
        EXPECT_NE(type, QStringLiteral("<no dialog>"));
        EXPECT_NE(type, QStringLiteral("<no provider>"));
    }
}

// A request that names no folder starts in home, never in the folder the program was
// started from.
TEST(QtFileDialogs, ADialogThatIsGivenNoFolderStartsInHome)
{
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // Moves the working directory away from home, so a dialog that fell back to it would be
    // noticed.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    QtFileDialogs dialogs;
    for (const auto& open : everyDialogOn(dialogs, QString())) {
        const QString folder = readFromDialog(open, [](QFileDialog& dialog) { return dialog.directory().absolutePath(); });
        EXPECT_EQ(folder.toStdString(), QDir::homePath().toStdString());
    }
    // The working directory belongs to the whole process, so it is put back for later tests and
    // before the temporary folder is removed.
    QDir::setCurrent(before);
}

// A request that names no file type offers "All files (*)" in the UI language, as the
// shelf's dialog does (also in a language Qt has no words for); one that names types
// offers them.
TEST(QtFileDialogs, EveryDialogOffersItsFileTypes)
{
    QTemporaryDir dir;
    // Gives the offered types joined by "|". A dialog without the type box gives an empty string,
    // which matches none of the expected texts.
    const auto typesOf = [](const std::function<void()>& open) {
        return readFromDialog(open, [](QFileDialog& dialog) {
            const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QStringList offered;
            for (int i = 0; types && i < types->count(); ++i)
                offered << types->itemText(i);
            return offered.join(u'|');
        });
    };
    const struct {
        AppLanguage language;
        QString all;
    } languages[] = {
        {AppLanguage::de, QStringLiteral("Alle Dateien (*)")},
        {AppLanguage::sv, QStringLiteral("Alla filer (*)")},
        {AppLanguage::ar, QString::fromUtf8("كل الملفات (*)")},
    };
    const QStringList json = {QStringLiteral("JSON (*.json)")};
    for (const auto& language : languages) {
        SCOPED_TRACE(rawValue(language.language).toStdString());
        // Made anew for each language and declared first, so the texts outlive the translations
        // and dialogs that are given them.
        const LocalizationManager texts(language.language);
        const QtTranslations qt(texts);
        QtFileDialogs dialogs;
        dialogs.useTexts(texts);
        for (const auto& open : everyDialogOn(dialogs, dir.path()))
            EXPECT_EQ(typesOf(open), language.all);
        const auto save = [&] {
            // In a save request the types come fourth, after the suggested name; in an open
            // request they come third.
            dialogs.chooseSaveLocation({QStringLiteral("Save"), dir.path(), {}, json, {}, nullptr});
        };
        const auto open = [&] { dialogs.chooseFileToOpen({QStringLiteral("Open"), dir.path(), json, {}, nullptr}); };
        // An extra entry such as "All files" would show up after a "|", so this also says that the
        // named type stands alone.
        EXPECT_EQ(typesOf(save), json.constFirst());
        EXPECT_EQ(typesOf(open), json.constFirst());
    }
}

TEST(QtFileDialogs, ASaveLocationIsARegularFileInAFolderThatTakesNewFiles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("there.png")), "old");
    // A named pipe exists like a file but is not a regular one, and opening it to write can block
    // until someone reads.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // An existing regular file is accepted, as replacing it is a question for the dialog. The
    // /proc paths show a system file and a folder that takes no new files, without having to
    // change any permissions.
    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {dir.filePath(QStringLiteral("new.png")), true},
        {dir.filePath(QStringLiteral("there.png")), true},
        {dir.filePath(QStringLiteral("pipe")), false},
        {dir.filePath(QStringLiteral("folder")), false},
        {dir.filePath(QStringLiteral("missing/new.png")), false},
        {QStringLiteral("/proc/kmsg"), false},
        {QStringLiteral("/proc/new.png"), false},
    };
    for (const auto& c : cases) {
        const std::optional<QString> problem =
            QtFileDialogs::saveLocationProblem(c.path, LocalizationManager(AppLanguage::en));
        // An empty optional means the place is fine; otherwise it holds the text shown to the
        // user.
        EXPECT_EQ(!problem.has_value(), c.accepted)
            << c.path.toStdString() << ": " << problem.value_or("").toStdString();
    }
    // QDir::System is needed to list the pipe, and QDir::Hidden would reveal a leftover file whose
    // name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("folder"), QStringLiteral("pipe"), QStringLiteral("there.png")}))
        << "the look at a folder leaves nothing in it";
}

TEST(QtFileDialogs, TheRequiredSuffixIsAddedBeforeTheQuestionAboutReplacingAFile)
{
    QTemporaryDir dir;
    // The existing file bears the name with the suffix added, while the test types only
    // "shot.jpg". The question can therefore appear only if the suffix is added before the check
    // for an existing file.
    writeFile(dir.filePath(QStringLiteral("shot.jpg.png")), "old");
    QString asked;
    // Makes sure the name is entered and accepted once, even if the handler sees the file dialog
    // again before the question appears.
    bool typed = false;
    whileModal([&](QWidget* modal) {
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            asked = question->text();
            question->button(QMessageBox::Yes)->click();
            return true;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !typed) {
            typed = true;
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("shot.jpg"));
            // Accepting opens the question, which blocks in its own event loop. Queuing the call
            // lets this handler return first, so that it can be called again for the question.
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        }
        return false;
    });
    QtFileDialogs dialogs;
    // The suggested name is replaced by the typed one, and only the required suffix "png" still
    // matters. As "shot.jpg" ends in something else, the result is "shot.jpg.png".
    SaveFileRequest request{QStringLiteral("Save PNG"), dir.path(), QStringLiteral("x.png"), {}, QStringLiteral("png")};
    EXPECT_EQ(dialogs.chooseSaveLocation(request), std::optional(dir.filePath(QStringLiteral("shot.jpg.png"))));
    EXPECT_TRUE(asked.contains(QStringLiteral("shot.jpg.png"))) << asked.toStdString();

    // A refusal keeps the dialog open with the name as typed.
    QString refused;
    QString nameAfter;
    // Works in three steps told apart by `refused` and the typed name: enter a name in a folder
    // that does not exist, note and close the refusal, then read the name left in the dialog and
    // cancel.
    whileModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && refused.isEmpty()) {
            refused = box->text();
            box->accept();
            // The file dialog is still open behind the message, so the handler has to stay active.
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            return false;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (refused.isEmpty()) {
            // The dialog may be seen again before the refusal shows; the name already being there
            // means accept() is queued and must not be queued twice.
            if (name->text() != QStringLiteral("missing/shot")) {
                name->setText(QStringLiteral("missing/shot"));
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            }
            return false;
        }
        nameAfter = name->text();
        dialog->reject();
        return true;
    });
    // The dialog was cancelled after the refusal, so no path comes back.
    EXPECT_EQ(dialogs.chooseSaveLocation(request), std::nullopt);
    EXPECT_TRUE(refused.contains(QStringLiteral("missing"))) << refused.toStdString();
    EXPECT_EQ(nameAfter, QStringLiteral("missing/shot"));
}

// Qt's own words in the dialog (the columns, the filter) come in the UI language through
// Qt's translations, and sizes and dates are written as the language writes them, not
// as the system's language would.
TEST(QtFileDialogs, ColumnsTypesSizesAndDatesSpeakTheUiLanguage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    // 3072 bytes are exactly 3 KiB, which should read "3,00 KiB" with the decimal comma of both
    // languages.
    writeFile(path, QByteArray(3072, 'x'));
    // Day and month differ and the hour is past noon, so a swapped order or a 12-hour clock would
    // show in the text.
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7));
    {
        // The file time can be set only while the file is open; the block closes it before a
        // dialog looks at the folder.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Projects")));
    const struct {
        AppLanguage language;
        QStringList seen; // the column titles, the file's size, type and date, the folder's type, the filter
    } cases[] = {
        {AppLanguage::de,
         {QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Typ"), QStringLiteral("Änderungsdatum"),
          QStringLiteral("3,00 KiB"), QStringLiteral("Einfaches Textdokument"), QStringLiteral("05.03.24 14:07"),
          QStringLiteral("Ordner"), QStringLiteral("Alle Dateien (*)")}},
        {AppLanguage::ru,
         {QStringLiteral("Имя"), QStringLiteral("Размер"), QStringLiteral("Тип"), QStringLiteral("Дата изменения"),
          QStringLiteral("3,00 KiB"), QStringLiteral("Текстовый документ"), QStringLiteral("05.03.2024 14:07"),
          QStringLiteral("Папка"), QStringLiteral("Все файлы (*)")}},
    };
    // A default-made QLocale copies the default in force now, for comparison after the dialogs
    // have run.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        const LocalizationManager texts(c.language);
        const QtTranslations qt(texts);
        QtFileDialogs dialogs;
        dialogs.useTexts(texts);
        QStringList seen;
        whileModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // Looks the view up by its object name; a modal window that is not a file dialog
            // leaves the pointer null.
            auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!list)
                return false;
            const QAbstractItemModel& model = *list->model();
            const QModelIndex folder = list->rootIndex();
            // Finds a row by the name in its first column and gives -1 if it is not there, since
            // the order of rows is not fixed by the test.
            const auto rowOf = [&](const QString& name) {
                for (int row = 0; row < model.rowCount(folder); ++row) {
                    if (model.index(row, 0, folder).data().toString() == name)
                        return row;
                }
                return -1;
            };
            const int file = rowOf(QStringLiteral("report.txt"));
            const int subfolder = rowOf(QStringLiteral("Projects"));
            if (file < 0 || subfolder < 0)
                return false; // the folder is still being read
            // The texts are gathered in the order of `seen` in the cases: four titles, then three
            // cells of the file, then the folder's type and the filter.
            for (int column = 0; column < 4; ++column)
                seen << model.headerData(column, Qt::Horizontal).toString();
            // Starts at 1 because the name in column 0 was already used to find the row.
            for (int column = 1; column < 4; ++column)
                seen << model.index(file, column, folder).data().toString();
            seen << model.index(subfolder, 2, folder).data().toString()
                 << dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            dialog->reject();
            return true;
        });
        // The dialog that adds files to the shelf offers Qt's own filter.
        dialogs.chooseItemsToOpen({QStringLiteral("Add"), dir.path(), nullptr});
        // If the rows did not turn up, the list would be empty and fail here instead of passing
        // unnoticed.
        EXPECT_EQ(seen, c.seen);
    }
    EXPECT_EQ(QLocale(), before) << "the default locale is put back once the dialog is gone";
}

// A chooser over thousands of applications looks up the icons of the rows it draws only;
// what is chosen stays chosen when the filter hides it, and comes in the list's order.
TEST(QtFileDialogs, TheApplicationChooserLooksUpOnlyTheIconsOfTheRowsItDraws)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath(QStringLiteral("app.png"));
    QImage(16, 16, QImage::Format_ARGB32).save(icon);
    QList<DesktopEntry> entries;
    for (int i = 0; i < 2000; ++i) {
        DesktopEntry entry;
        entry.id = QStringLiteral("org.example.App%1").arg(i);
        entry.name = QStringLiteral("Application %1").arg(i);
        // All entries share one icon file, so watching that single path counts the lookups for the
        // whole list.
        entry.icon = icon;
        entries << entry;
    }
    const LocalizationManager english(AppLanguage::en);
    QtFileDialogs dialogs;
    dialogs.useTexts(english);
    test::FileReads reads(icon);
    // The start value stays negative if the handler does not get as far as counting, so the check
    // for more than 0 fails then.
    int iconReads = -1;
    whileModal([&](QWidget* modal) {
        auto* list = modal->findChild<QListView*>();
        // Icons are looked up when rows are drawn, so the count means something only once the
        // window is on screen.
        if (!list || !QTest::qWaitForWindowExposed(modal))
            return false;
        // Paints at once instead of waiting for the event loop, so the visible rows have been
        // drawn before the reads are counted.
        modal->repaint();
        iconReads = reads.taken();
        const auto choose = [list](int row) {
            // Select adds the row and leaves the earlier choice alone, so the calls build up a
            // selection.
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
        };
        choose(1500);
        modal->findChild<QLineEdit*>()->setText(QStringLiteral("app 7"));
        // The filter hides rows without renumbering them: row 7 is still App7 after the text is
        // set.
        choose(7);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return true;
    });
    const auto chosen = dialogs.chooseApplications({QStringLiteral("Apps"), entries, true, nullptr});
    EXPECT_GT(iconReads, 0) << "the rows drawn show their icons";
    // The bound leaves room for a screenful of rows but is far below the 2000 lookups that loading
    // every icon would take.
    EXPECT_LT(iconReads, 100) << "icons read for " << entries.size() << " applications";
    // Row 1500 was picked first and then hidden, yet it is returned, and after row 7.
    EXPECT_EQ(chosen, (QStringList{"org.example.App7", "org.example.App1500"}));
}

TEST(QtFileDialogs, EveryDialogSpeaksTheUiLanguage)
{
    QTemporaryDir dir;
    const LocalizationManager german(AppLanguage::de);
    // Expected words come from the same German texts the dialogs use, so the test checks which key
    // each label takes and does not break when the wording changes.
    const auto text = [&german](const char* key) { return german.string(QString::fromLatin1(key)); };
    QtFileDialogs dialogs;
    dialogs.useTexts(german);
    const struct {
        std::function<void()> open;
        // Key of the accept button's text, the one label that differs between the dialogs: save,
        // open or choose.
        const char* acceptKey;
    } fileDialogs[] = {
        {[&] {
             dialogs.chooseSaveLocation({QStringLiteral("Save"), dir.path(), {}, {}, {}, nullptr});
         },
         "ui.file_dialog.save"},
        {[&] {
             dialogs.chooseFileToOpen({QStringLiteral("Open"), dir.path(), {}, {}, nullptr});
         },
         "ui.file_dialog.open"},
        {[&] {
             dialogs.chooseFilesToOpen({QStringLiteral("Open"), dir.path(), {}, {}, nullptr});
         },
         "ui.file_dialog.open"},
        {[&] {
             dialogs.chooseItemsToOpen({QStringLiteral("Add"), dir.path(), nullptr});
         },
         "ui.file_dialog.open"},
        {[&] {
             dialogs.chooseFolder({QStringLiteral("Folder"), dir.path(), {}, {}, nullptr});
         },
         "ui.file_dialog.choose"},
    };
    for (const auto& c : fileDialogs) {
        QStringList labels;
        // Set up again for each dialog, as a handler is finished once it has returned true.
        whileModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            // The order here must match the expected list below, since the two are compared as a
            // whole.
            for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                               QFileDialog::Reject})
                labels << dialog->labelText(label);
            dialog->reject();
            return true;
        });
        c.open();
        EXPECT_EQ(labels,
                  (QStringList{text("ui.file_dialog.look_in"), text("ui.file_dialog.file_name"),
                               text("ui.file_dialog.file_type"), text(c.acceptKey), text("ui.file_dialog.cancel")}));
    }

    QStringList chooserTexts;
    whileModal([&](QWidget* modal) {
        // The application chooser is recognised by its button box, as it is not handled as a
        // QFileDialog here.
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        if (!buttons)
            return false;
        chooserTexts << modal->findChild<QLineEdit*>()->placeholderText()
                     << buttons->button(QDialogButtonBox::Ok)->text()
                     << buttons->button(QDialogButtonBox::Cancel)->text();
        // Cancel closes the chooser so that chooseApplications() returns; the texts were taken
        // before that.
        buttons->button(QDialogButtonBox::Cancel)->click();
        return true;
    });
    // An empty list of applications is enough, because the filter hint and the buttons do not
    // depend on the entries.
    dialogs.chooseApplications({QStringLiteral("Apps"), {}, false, nullptr});
    EXPECT_EQ(chooserTexts,
              (QStringList{text("ui.file_dialog.filter_applications"), text("ui.file_dialog.ok"),
                           text("ui.file_dialog.cancel")}));

    // The message names the folder that cannot take the file, here ".../missing", and not the full
    // path that was asked for.
    EXPECT_EQ(QtFileDialogs::saveLocationProblem(dir.filePath(QStringLiteral("missing/new.png")), german),
              german.string(QStringLiteral("ui.file_dialog.folder_refuses"),
                            {{QStringLiteral("folder"), dir.filePath(QStringLiteral("missing"))}}));
}

} // namespace
} // namespace qm
