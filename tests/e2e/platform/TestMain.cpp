#include "app/App/LaunchErrorText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/x11/X11DesktopLauncher.hpp"
#include "support/FolderMain.hpp"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "e2e/ClipboardTestClients.hpp"

namespace {

// Shows one file in its folder and says how it went: "shown" (exit 0) or the reason as the
// program words it in the UI language given after the file (exit 1). GIO reads the XDG
// folders once per process, so each case is a process.
int showInFolder(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto language = argc >= 4 ? qm::appLanguageFromRaw(QString::fromLatin1(argv[3])) : std::nullopt;
    const qm::LocalizationManager texts(language.value_or(qm::AppLanguage::en));
    qm::X11DesktopLauncher launcher(std::make_shared<qm::DesktopEntryIndex>(QStringList{}));
    int status = -1;
    launcher.showInFolder(QString::fromLocal8Bit(argv[2]), [&](std::optional<qm::LaunchError> error) {
        std::fputs(error ? qPrintable(qm::LaunchErrorText::describe(*error, texts)) : "shown", stdout);
        status = error ? 1 : 0;
        app.quit();
    });
    if (status < 0) {
        app.exec();
    }
    return status;
}

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--clip-source" or "--target-window" it is instead one of the small
// clients of the clipboard tests; with "--show-in-folder <file> [language]" it shows the
// file.
int e2ePlatformMain(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--show-in-folder") == 0) {
        return showInFolder(argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--clip-source") == 0) {
        return qm::e2e::runClipSource(argv[2]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--target-window") == 0) {
        return qm::e2e::runTargetWindow(argc, argv, argv[2], argv[3]);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2ePlatformMainAdded = qm::test::addFolderMain(__FILE__, &e2ePlatformMain);

} // namespace
