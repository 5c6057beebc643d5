// The quick-notes figures, offscreen on the in-memory desktop: a keystroke in a page of
// 10,000 lines until the scratchpad is painted, a key refused by a page at its limit, the Markdown preview of 10,000 lines until
// painted, the counts of 1 MB of text, the writes while someone types, and the scratchpad
// over seven full pages opened by its hot key until painted, beyond the same opening over
// seven empty pages. Each figure ends as one line: its median against its budget.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/QuickNotes/MarkdownPreviewContent.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/Modules/QuickNotes/TextStats.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStores.hpp"
#include "bench/KeptMemory.hpp"
#include "bench/PanelBench.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Storage/DebouncedSave.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"
#include "tests/support/FileStates.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace qm;
using qm::bench::figures;
using qm::bench::record;

namespace {

constexpr int pageLines = 10'000;
// The pages filled to their limit.
constexpr std::array<int, 4> fullPages = {2, 3, 4, 5};

// A page as people write them: headings, bullets, plain lines, some inline Markdown.
QString notePage(int lines, bool markupOnEveryLine = false)
{
    static const QStringList plain = {
        QStringLiteral("# Weekly plan"),
        QStringLiteral("- call the printer people about the invoice"),
        QStringLiteral("Remember to water the plants before leaving on Friday."),
        QStringLiteral(""),
        QStringLiteral("## Ideas"),
        QStringLiteral("* a smaller onboarding window, fewer steps"),
        QStringLiteral("Meeting notes: budget review moved to the 14th, room 3."),
        QStringLiteral("- **ship** the release with `make dist` and tell [Anna](https://example.org)"),
        QStringLiteral("Plain thoughts keep going here for a while without any marks at all"),
        QStringLiteral("### Later"),
    };
    static const QString marked = QStringLiteral("Some *emphasis*, **strong** text and `code` in a line");
    QString text;
    for (int i = 0; i < lines; ++i) {
        if (i)
            text += u'\n';
        text += markupOnEveryLine ? marked : plain[i % plain.size()];
    }
    return text;
}

// About 1 MB of UTF-8: prose with accents, emoji and a line of Chinese now and then.
QString megabyteOfText(bool cjkOnly)
{
    const QString paragraph = cjkOnly
        ? QStringLiteral("快速笔记把想法留在这里，稍后再整理。\n")
        : QStringLiteral("Café notes for the week 👍🏽: résumé drafts, the naïve plan, "
                         "and a line in Chinese 快速笔记 to keep it honest.\r\n");
    QString text;
    while (text.toUtf8().size() < 1'000'000)
        text += paragraph.repeated(64);
    return text;
}

class Fixture {
public:
    Fixture() { desk_.coordinator().startEnabledModules(); }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }
    static void release() { bench::Shared<Fixture>::release(); }
    QuickNotesModuleRuntime& notes() { return desk_.runtime<QuickNotesModuleRuntime>(ModuleID::quicknotes); }
    QString notesFile() const { return desk_.dataFolder() + u'/' + PortableStorage::quickNotesFilename; }

private:
    // The first page holds a long note before the module reads it.
    bench::BenchCoordinator desk_{[](const QString& dataFolder) {
        PortableStorage seed(dataFolder);
        QList<QuickNotePage> pages = QuickNotePage::defaultPages();
        pages[0].content = notePage(pageLines);
        // Pages at their limit: a line a character (a column of values), lines as people
        // write them, one line as long as a page holds, and a line a character under one
        // too long for a piece.
        pages[fullPages[0]].content = QStringLiteral("x\n").repeated(TextLimits::longText / 2);
        pages[fullPages[1]].content = notePage(TextLimits::longText / 8).first(TextLimits::longText);
        pages[fullPages[2]].content = QString(TextLimits::longText, u'x');
        pages[fullPages[3]].content =
            (QString(10'000, u'y') + QStringLiteral("\nx").repeated(TextLimits::longText)).first(TextLimits::longText);
        (void)seed.saveQuickNotes(pages);
    }};
};

void press(QWidget* target, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void BM_KeystrokeInALongPage(benchmark::State& state)
{
    QuickNotesModuleRuntime& notes = Fixture::shared().notes();
    notes.store().setSelectedDotIndex(0);
    notes.store().setMarkdownPreview(false);
    notes.triggerPrimaryAction();
    QuickNotesScratchpadView* view = notes.scratchpad();
    QWidget* panel = view->window();
    QApplication::processEvents();
    // Typing in the middle of the page, where the layout below has to move.
    QTextCursor cursor = view->editor()->textCursor();
    cursor.setPosition(view->editor()->document()->characterCount() / 2);
    view->editor()->setTextCursor(cursor);
    const QString keys = QStringLiteral("the quick brown fox ");
    int i = 0;
    for (auto _ : state) {
        const QChar c = keys.at(i++ % keys.size());
        record("keystroke in a 10,000-line page to painted", 16.0, [&] {
            press(view->editor(), c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.unicode() - u'a'), QString(c));
            panel->repaint();
        });
    }
    notes.store().cancelPendingSave();
    notes.closeScratchpad();
}

// A page at its limit refuses a key, and must say so at once, as it answers any key.
void BM_KeysInAFullPage(benchmark::State& state)
{
    QuickNotesModuleRuntime& notes = Fixture::shared().notes();
    const int page = fullPages.at(static_cast<size_t>(state.range(0)));
    static const char* const kinds[] = {"a character a line", "lines of prose", "one line",
                                        "a character a line under a long one"};
    const std::string name = std::string("a key refused by a full page of ") + kinds[state.range(0)] + " to painted";
    notes.store().setSelectedDotIndex(page);
    notes.store().setMarkdownPreview(false);
    notes.triggerPrimaryAction();
    QuickNotesScratchpadView* view = notes.scratchpad();
    QWidget* panel = view->window();
    QApplication::processEvents();
    view->editor()->moveCursor(QTextCursor::End);
    const QString keys = QStringLiteral("abcdefgh");
    int i = 0;
    for (auto _ : state) {
        const QChar c = keys.at(i++ % keys.size());
        record(name, 50.0, [&] {
            press(view->editor(), Qt::Key_A + (c.unicode() - u'a'), QString(c));
            panel->repaint();
        });
    }
    if (view->editor()->text().size() != TextLimits::longText)
        state.SkipWithError("the full page took a key");
    notes.store().cancelPendingSave();
    notes.closeScratchpad();
}

void BM_PreviewOfTenThousandLines(benchmark::State& state)
{
    const bool everyLine = state.range(0) != 0;
    const std::string name = everyLine ? "preview of 10,000 lines, inline Markdown on every line (information)"
                                       : "preview of 10,000 lines to painted";
    const QString texts[2] = {notePage(pageLines, everyLine), notePage(pageLines, everyLine) + QStringLiteral(" ")};
    MarkdownPreviewContent preview;
    preview.resize(440, 400);
    preview.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        record(name, everyLine ? 0 : 100.0, [&] {
            preview.setText(texts[i++ % 2]);
            preview.repaint();
        });
    }
}

void BM_TextStatsOfOneMegabyte(benchmark::State& state)
{
    const bool cjk = state.range(0) != 0;
    const QString text = megabyteOfText(cjk);
    const std::string name = cjk ? "TextStats of 1 MB of Chinese (information)" : "TextStats of 1 MB";
    for (auto _ : state) {
        record(name, cjk ? 0 : 20.0, [&] { benchmark::DoNotOptimize(TextStats::compute(text)); });
    }
}

// Keys 60 ms apart, as a quick typist's: the file is replaced (a new inode each time)
// 0.3 s after the last key and, while the typing goes on, at most once per 2 s (so a
// crash loses little), never per key.
void BM_WritesWhileTyping(benchmark::State& state)
{
    QuickNotesModuleRuntime& notes = Fixture::shared().notes();
    notes.store().setSelectedDotIndex(1);
    notes.triggerPrimaryAction();
    QuickNotesScratchpadView* view = notes.scratchpad();
    const std::string file = Fixture::shared().notesFile().toStdString();
    auto inode = [&] {
        struct stat info { };
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    constexpr int keys = 40;
    static_assert((keys - 1) * 60 / DebouncedSave::defaultMaxWait.count() == 1, "the label's budget");
    for (auto _ : state) {
        ino_t last = inode();
        int writesWhileTyping = 0;
        QElapsedTimer sinceLastKey;
        for (int k = 0; k < keys; ++k) {
            press(view->editor(), Qt::Key_A, QStringLiteral("a"));
            sinceLastKey.start();
            while (k + 1 < keys && sinceLastKey.elapsed() < 60) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                if (const ino_t now = inode(); now != last) {
                    ++writesWhileTyping;
                    last = now;
                }
            }
        }
        while (inode() == last && sinceLastKey.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        figures()["writes while typing 40 keys, 2.3 s (budget: 1, one per 2 s)"].samplesMs.push_back(
            writesWhileTyping);
        figures()["the write after the last key, ms (due at 300)"].samplesMs.push_back(
            static_cast<double>(sinceLastKey.elapsed()));
    }
    notes.closeScratchpad();
}

// Seven pages as the module starts with them, in a program of their own.
class PagesDesk {
public:
    // The notes file as one found at a start: long settled.
    explicit PagesDesk(const QList<QuickNotePage>& pages)
        : desk_([&pages](const QString& dataFolder) {
            PortableStorage seed(dataFolder);
            (void)seed.saveQuickNotes(pages);
            (void)test::lastWrittenAnHourAgo(seed.filePath(PortableStorage::quickNotesFilename));
        })
    {
        desk_.coordinator().startEnabledModules();
    }
    QuickNotesModuleRuntime& notes() { return desk_.runtime<QuickNotesModuleRuntime>(ModuleID::quicknotes); }
    // What the hot key does, until the panel is painted; and its dismissal, until gone.
    bench::ListPanel scratchpad()
    {
        bench::ListPanel panel;
        panel.show = [this] { notes().triggerPrimaryAction(); };
        panel.controller = [this]() -> FloatingPanelController& { return notes().panelController(); };
        return panel;
    }

private:
    bench::BenchCoordinator desk_;
};

struct FullAndEmptyDesks {
    PagesDesk full{bench::fullNotePages()};
    PagesDesk empty{QuickNotePage::defaultPages()};
};

// The scratchpad's opening does not grow with what the pages hold: the two openings by
// turns, after one of each that made the panel.
void BM_OpeningOverSevenFullPages(benchmark::State& state)
{
    FullAndEmptyDesks& desks = bench::Shared<FullAndEmptyDesks>::get();
    const bench::ListPanel full = desks.full.scratchpad();
    const bench::ListPanel empty = desks.empty.scratchpad();
    for (const bench::ListPanel* panel : {&full, &empty}) {
        panel->open();
        panel->close();
    }
    for (auto _ : state) {
        bench::idleFor(300);
        const double emptyMs = bench::millisecondsOf([&] { empty.open(); });
        empty.close();
        bench::idleFor(300);
        const double fullMs = bench::millisecondsOf([&] { full.open(); });
        full.close();
        bench::recordBeyond("scratchpad over seven full pages: opening beyond one over empty pages", 50.0,
                            "scratchpad over seven full pages: hot key to painted", fullMs,
                            "scratchpad over seven empty pages: hot key to painted", emptyMs);
    }
}

BENCHMARK(BM_KeystrokeInALongPage)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysInAFullPage)->DenseRange(0, 3)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOfTenThousandLines)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextStatsOfOneMegabyte)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritesWhileTyping)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpeningOverSevenFullPages)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        Fixture::release();
        bench::Shared<FullAndEmptyDesks>::release();
        return bench::printMediansAsStatus();
    });
}
