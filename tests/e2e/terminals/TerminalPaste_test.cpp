// Pastes into terminal emulators as they are installed, running bash or a plain cat:
// stock xterm, which pastes PRIMARY with Shift+Insert, and a VTE terminal, which pastes
// the clipboard with Ctrl+Shift+V. In both, Ctrl+V is quoted insert: it would paste
// nothing and take the user's next key in raw. A history entry pasted from the panel and
// a typed snippet land as text, the user's Return then ends the line, and what the user
// had selected is the PRIMARY selection again afterwards.

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "app/App/SelectionLoan.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "e2e/clipboard/ClipboardDesktop.hpp"
#include "support/Patience.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipboardTestClients.hpp"
#include "e2e/X11TestClient.hpp"
#include "e2e/clipboard/OpenClipboardPanel.hpp"

namespace qm::e2e {
namespace {

constexpr int timeoutMs = test::patienceMs;

struct Terminal {
    const char* name;
    QString program;
    QStringList options; // before the command it runs
    bool bash;           // else a plain cat
};

void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.name; }

class TerminalPaste : public ::testing::TestWithParam<Terminal> {
protected:
    QByteArray out() const
    {
        QFile file(dir.filePath("out"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The terminal, started last so that it has the keyboard, with its program ready to read.
    bool startTerminal()
    {
        const Terminal& t = GetParam();
        // bash notes each prompt; cat's shell notes that cat is next.
        const QString ready = dir.filePath("ready");
        const QStringList command =
            t.bash ? QStringList{"bash", "--norc", "--noprofile", "-i"}
                   : QStringList{"sh", "-c", "touch \"$0/ready\"; exec cat >>\"$0/out\"", dir.path()};
        terminal.emplace("env", QStringList{"PROMPT_COMMAND=touch " + ready, t.program} + t.options
                                    + QStringList{"-e"} + command);
        const auto window = terminal->waitForWindow(x, timeoutMs);
        return window && waitUntil([&] { return x.activeWindow() == window; }, timeoutMs)
            && waitUntil([&] { return QFile::exists(ready); }, timeoutMs);
    }
    bool type(const QString& text) { return text.isEmpty() || xdotool({"type", "--delay", "30", text}); }
    // The start of each line: bash appends its words to the file, cat the line itself.
    QString lineStart() const { return GetParam().bash ? "echo >>" + dir.filePath("out") + " " : QString(); }
    // How often another application fetched a selection of ours.
    std::uint64_t fetches()
    {
        PlatformServices& p = desk.coordinator->platform();
        return p.clipboard->servedCount() + p.primarySelection->servedCount();
    }
    // Both modules running, "alpha entry" copied and recorded, "selected before" selected,
    // and the terminal in front.
    bool started()
    {
        desk.start({ModuleID::snippets});
        return snippets().isListenerActive() && xclipCopy("selected before", {}, "primary")
            && xclipCopy("alpha entry") && desk.rowCountBecomes(1) && startTerminal();
    }
    // ";date" typed at the start of a line and expanded; once the expansion is over, the
    // user's next key, Return, ends the line: it holds today's date.
    void typeTheDateSnippet()
    {
        ASSERT_TRUE(type(lineStart() + ";date"));
        ASSERT_TRUE(waitUntil([&] { return snippets().isExpanding(); }, timeoutMs));
        ASSERT_TRUE(waitUntil([&] { return !snippets().isExpanding(); }, timeoutMs));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        EXPECT_TRUE(waitUntil([&] { return out() == today + "\n"; }, timeoutMs)) << out().toStdString();
    }
    SnippetsModuleRuntime& snippets()
    {
        return static_cast<SnippetsModuleRuntime&>(desk.coordinator->runtime(ModuleID::snippets));
    }

    OtherClient x;
    QTemporaryDir dir;
    ClipboardDesktop desk;
    std::optional<StartedApplication> terminal;
};

TEST_P(TerminalPaste, AnEntryFromThePanelLandsAsTextAndTheSelectionComesBack)
{
    ASSERT_TRUE(started());
    ASSERT_TRUE(type(lineStart()));
    const std::uint64_t before = fetches();
    ASSERT_TRUE(openClipboardPanel(desk, x));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return fetches() > before; }, timeoutMs)) << "the terminal never asked for the paste";
    // The user's next key, once the entry is in.
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(waitUntil([&] { return out() == "alpha entry\n"; }, timeoutMs)) << out().toStdString();
    EXPECT_TRUE(waitUntil([&] { return xclipPaste({}, "primary") == "selected before"; }, timeoutMs))
        << xclipPaste({}, "primary").value_or("(none)").toStdString();
    EXPECT_EQ(xclipPaste(), std::optional<QByteArray>("alpha entry")) << "the pasted entry stays on the clipboard";
}

TEST_P(TerminalPaste, ATypedSnippetLandsAsTextAndTheSelectionsComeBack)
{
    ASSERT_TRUE(started());
    ASSERT_NO_FATAL_FAILURE(typeTheDateSnippet());
    EXPECT_EQ(xclipPaste({}, "primary"), std::optional<QByteArray>("selected before"));
    EXPECT_EQ(xclipPaste(), std::optional<QByteArray>("alpha entry"));
}

// A copy on the selection the terminal pastes from (PRIMARY for xterm) comes back with its
// text and no more of its formats than the give-back holds: a copy of many large formats,
// whose second, as large as the give-back's whole total, ends the read as its owner tells
// its size; and a copy whose owner never answers for its second format, which holds the
// snippet up only for the read's time. Both hand their text and first format over at once,
// so what comes back is theirs to decide, not the machine's.
TEST_P(TerminalPaste, ASnippetOverALargeOrStalledCopyGivesItsTextBack)
{
    const bool viaPrimary = GetParam().program == QStringLiteral("xterm");
    const QString selection = viaPrimary ? QStringLiteral("primary") : QStringLiteral("clipboard");
    const QString ofSelection = viaPrimary ? QStringLiteral("-primary") : QString();
    desk.start({ModuleID::snippets});
    ASSERT_TRUE(snippets().isListenerActive());
    ASSERT_TRUE(startTerminal());
    const QString owners[] = {
        QStringLiteral("large%1:6:%2:4096").arg(ofSelection).arg(SelectionLoan::keptBytesLimit),
        QStringLiteral("stalled%1:4096").arg(ofSelection),
    };
    for (const QString& mode : owners) {
        SCOPED_TRACE(mode.toStdString());
        ClipSource owner(mode);
        ASSERT_TRUE(owner.isReady());
        ASSERT_TRUE(QFile::resize(dir.filePath("out"), 0) || !QFile::exists(dir.filePath("out")));
        ASSERT_NO_FATAL_FAILURE(typeTheDateSnippet());
        EXPECT_EQ(xclipPaste({}, selection), std::optional<QByteArray>(clipSourceLargeText));
        const QByteArray offered = xclipPaste(QStringLiteral("TARGETS"), selection).value_or("");
        EXPECT_TRUE(offered.contains(clipSourceLargeType(0))) << offered.toStdString();
        EXPECT_FALSE(offered.contains(clipSourceLargeType(1))) << offered.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsInstalled, TerminalPaste,
    ::testing::Values(Terminal{"xtermBash", "xterm", {"-geometry", "80x20+40+40"}, true},
                      Terminal{"xtermCat", "xterm", {"-geometry", "80x20+40+40"}, false},
                      Terminal{"lxterminalBash", "lxterminal", {"--no-remote", "--geometry=80x20"}, true}),
    [](const ::testing::TestParamInfo<Terminal>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::e2e
