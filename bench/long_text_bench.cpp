// The editors and previews with a megabyte of text, offscreen on the in-memory desktop:
// one line of 1.5 MB (a data URL, as a minified file would be), the same in Chinese, and
// as many short lines; and the snippet views over as many long expansions as their file
// holds. Each figure runs from the action to the window painted, and the program must
// answer within a second.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/QuickNotes/MarkdownPreviewContent.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Engines/SnippetMatcher.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

using namespace qm;
using qm::bench::record;

namespace {

// Drives the editors and previews with very long texts and times each action together with a
// repaint(), which paints before it returns, so the painting falls inside the figure. Four
// benchmarks pick their text from kinds() by their argument; the last fills the snippets file
// instead. They share one Fixture, so what one leaves in the stores is there for the next. Samples
// gather under their labels, and once the runs are over main releases the fixture and takes its
// status from the medians.
constexpr double budgetMs = 1000;
constexpr qsizetype pasted = 1'500'000;

struct Kind {
    const char* name;
    QString text; // 1.5 million units, cut to the limit by the editors
};

// Built once, at the first call, and then handed out by reference, so making the texts costs
// nothing inside a timed action as long as kinds() is called before it.
const std::array<Kind, 4>& kinds()
{
    static const std::array<Kind, 4> all = [] {
        const QString base64 =
            QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg");
        QString dataUrl = QStringLiteral("data:image/png;base64,");
        while (dataUrl.size() < pasted)
            dataUrl += base64;
        // The phrase has 16 characters. 1,500,000 / 16 + 1 makes 93,751 copies or 1,500,016 units,
        // enough for first(pasted), which must not ask for more than there is.
        const QString chinese = QStringLiteral("快速笔记把想法留在这里稍后再整理").repeated(pasted / 16 + 1);
        const QString code =
            QStringLiteral("function f_1(a,b){return a*b+c[d]||`x`<y&&z~w;}var _q=[1,2]*3;").repeated(pasted / 64 + 1);
        // 63 letters and a newline make 64 units a line. The cut at 1,500,000 leaves 23,437 whole
        // lines and a last one of 32 letters without a newline.
        const QString lines = (QString(63, u'm') + u'\n').repeated(pasted / 64 + 1);
        return std::array<Kind, 4>{Kind{"one line", dataUrl.first(pasted)},
                                   Kind{"one line of minified code", code.first(pasted)},
                                   Kind{"one line of Chinese", chinese.first(pasted)},
                                   Kind{"short lines", lines.first(pasted)}};
    }();
    return all;
}

// For text that goes straight into a store, with no editor in between to cut it.
QString kept(const QString& text) { return text.first(TextLimits::fittingLength(text, TextLimits::longText)); }

// sendEvent runs the handlers before it returns, so their work counts in the caller's figure, and
// it does not take ownership, so events on the stack will do. An editor inserts the event's text
// and not its key code: a letter needs both to agree, while Backspace goes by its key with empty
// text.
void press(QWidget* target, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

std::string figure(const char* what, const Kind& kind) { return std::string(what) + ", " + kind.name; }

// Holds the one coordinator that all the benchmarks work on. The enabled modules are started in
// the constructor, before a benchmark can ask for a runtime. Since it outlives the single
// benchmark, settings and contents a benchmark depends on must be set by that benchmark itself.
class Fixture {
public:
    Fixture() { desk_.coordinator().startEnabledModules(); }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }
    static void release() { bench::Shared<Fixture>::release(); }
    AppCoordinator& coordinator() { return desk_.coordinator(); }
    QuickNotesModuleRuntime& notes() { return desk_.runtime<QuickNotesModuleRuntime>(ModuleID::quicknotes); }
    ClipboardModuleRuntime& clipboard() { return desk_.runtime<ClipboardModuleRuntime>(ModuleID::clipboard); }
    SnippetsModuleRuntime& snippets() { return desk_.runtime<SnippetsModuleRuntime>(ModuleID::snippets); }
    QString path(const QString& name) const { return desk_.path(name); }

private:
    bench::BenchCoordinator desk_;
};

void BM_NoteEditor(benchmark::State& state)
{
    const Kind& kind = kinds().at(state.range(0));
    QuickNotesModuleRuntime& notes = Fixture::shared().notes();
    notes.store().setSelectedDotIndex(0);
    // Off before the loop and again at the end of each iteration, so that the timed switch to the
    // preview is a real change.
    notes.store().setMarkdownPreview(false);
    notes.triggerPrimaryAction();
    QuickNotesScratchpadView* view = notes.scratchpad();
    LimitedPlainTextEdit* editor = view->editor();
    QWidget* panel = view->window();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // A new text each time: the preview keeps what it built for the same one.
        const QChar key(u'a' + i++ % 26);
        // Emptying, painting the empty editor and filling the clipboard stay outside record(), so
        // the figure holds the paste and its painting alone.
        editor->setText({});
        panel->repaint();
        QApplication::clipboard()->setText(kind.text);
        record(figure("note: a paste of 1.5 MB to painted", kind), budgetMs, [&] {
            editor->paste();
            panel->repaint();
        });
        // The paste fills the note to its limit: a character goes, another comes.
        record(figure("note: Backspace and a key at its end to painted", kind), budgetMs, [&] {
            press(editor, Qt::Key_Backspace, {});
            // The letter's offset from 'a' picks the key code: in the third iteration key is 'c',
            // 2 past 'a', which gives Key_A + 2, that is Key_C.
            press(editor, Qt::Key_A + (key.unicode() - u'a'), QString(key));
            panel->repaint();
        });
        QElapsedTimer whole;
        // Started before the timed switch, so the figure for the whole layout includes the first
        // painting as well as the slices that follow.
        whole.start();
        record(figure("note: its Markdown preview to painted", kind), budgetMs, [&] {
            notes.store().setMarkdownPreview(true);
            panel->repaint();
        });
        // The rest of a long note follows a slice at a time, the program answering between.
        bench::runEventsUntil([&] { return !view->preview()->isLayingOut(); }, 120'000);
        // Added to the samples directly and not through record(), as this figure has no budget to
        // pass along.
        bench::figures()[figure("note: its Markdown preview laid out whole (information)", kind)].samplesMs.push_back(
            static_cast<double>(whole.elapsed()));
        notes.store().setMarkdownPreview(false);
    }
    notes.store().cancelPendingSave();
    notes.closeScratchpad();
}

void BM_SnippetEditor(benchmark::State& state)
{
    const Kind& kind = kinds().at(state.range(0));
    SnippetMatcher matcher(16);
    SnippetEditorSheet sheet(TextSnippet{}, matcher, true, {}, {}, Fixture::shared().coordinator().toastManager(),
                             Fixture::shared().coordinator().localization());
    sheet.show();
    // Lets the events that show() has queued run now, so that they do not land in the first timed
    // paste.
    QApplication::processEvents();
    for (auto _ : state) {
        sheet.expansionEditor()->setText({});
        sheet.repaint();
        QApplication::clipboard()->setText(kind.text);
        record(figure("snippet editor: a paste of 1.5 MB to painted", kind), budgetMs, [&] {
            sheet.expansionEditor()->paste();
            sheet.repaint();
        });
    }
}

void BM_Previews(benchmark::State& state)
{
    const Kind& kind = kinds().at(state.range(0));
    ClipboardModuleRuntime& clipboard = Fixture::shared().clipboard();
    ClipboardPreviewPane pane(clipboard.store(), clipboard.images(), clipboard.applicationNames(),
                              Fixture::shared().coordinator().localization(), [](const ClipboardItem&, bool) {});
    pane.resize(360, 360);
    pane.show();
    ClipboardItem item;
    item.kind = ClipboardItemKind::text;
    item.textContent = kind.text;
    item.createdAt = QDateTime::currentDateTimeUtc();

    const QString file = Fixture::shared().path(QStringLiteral("shelved.txt"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(kind.text.toUtf8()) < 0)
        state.SkipWithError("cannot write the shelved file");
    // QFile buffers its writes, so the file must be closed before the shelf preview reads it.
    out.close();
    FileShelfPreviewWindow shelf(false, Fixture::shared().coordinator().localization());
    shelf.resize(FileShelfPreviewWindow::windowWidth, FileShelfPreviewWindow::windowHeight);
    shelf.show();
    QApplication::processEvents();
    for (auto _ : state) {
        pane.setItem(std::nullopt);
        // With the pane emptied and a fresh id given, each timed setItem brings in an item that
        // the pane has not shown before, though the text is the same.
        item.id = QUuid::createUuid();
        record(figure("clipboard preview of 1.5 MB to painted", kind), budgetMs, [&] {
            pane.setItem(item);
            pane.repaint();
        });
        shelf.setItems({}, 0);
        record(figure("file shelf preview of its first MB to painted", kind), budgetMs, [&] {
            shelf.setItems({file}, 0);
            shelf.repaint();
        });
    }
}

void BM_PaletteOverSevenSuchNotes(benchmark::State& state)
{
    const Kind& kind = kinds().at(state.range(0));
    AppCoordinator& coordinator = Fixture::shared().coordinator();
    QuickNotesStore& store = Fixture::shared().notes().store();
    const QString note = kept(kind.text);
    // Loops over a copy of the list, because updateContent changes the store's pages while the
    // loop is still going through them.
    for (const QuickNotePage& page : QList<QuickNotePage>(store.pages()))
        store.updateContent(note, page.dotIndex);
    store.cancelPendingSave();
    CommandPaletteView palette(coordinator, [] { });
    palette.show();
    QApplication::processEvents();
    const QString keys = QStringLiteral("note");
    int i = 0;
    for (auto _ : state) {
        palette.queryField()->clear();
        palette.repaint();
        record(figure("palette: a key with seven such notes to painted", kind), budgetMs, [&] {
            // The field is cleared each time, so the query is a single letter: n, o and t over the
            // three iterations.
            const QChar letter = keys.at(i++ % keys.size());
            press(palette.queryField(), Qt::Key_A + (letter.unicode() - u'a'), QString(letter));
            palette.repaint();
        });
    }
    // The store belongs to the shared fixture, so the long notes are taken out again before
    // another benchmark uses it.
    for (const QuickNotePage& page : QList<QuickNotePage>(store.pages()))
        store.updateContent({}, page.dotIndex);
    store.cancelPendingSave();
}

// The snippets file at its fullest: 240 expansions of 64 Ki units on one line, or two of a
// megabyte of control characters (six bytes each in the file).
void BM_SnippetViews(benchmark::State& state)
{
    struct Store {
        const char* name;
        int count;
        QString expansion;
    };
    // 240 × 65,536 makes 15,728,640 units, one byte each in UTF-8 as the data URL is plain ASCII.
    // Two texts of 1,048,576 control characters at six bytes make 12,582,912 bytes.
    const Store stores[] = {{"240 expansions of 64 Ki units", 240, kinds()[0].text.first(64 * 1024)},
                            {"2 expansions of 1 Mi control characters", 2, QString(TextLimits::longText, QChar(1))}};
    const Store& store = stores[state.range(0)];
    QList<TextSnippet> list;
    for (int i = 0; i < store.count; ++i) {
        TextSnippet snippet;
        snippet.id = QUuid::createUuid();
        snippet.title = QStringLiteral("Snippet %1").arg(i);
        snippet.trigger = QStringLiteral(";s%1").arg(i);
        snippet.expansion = store.expansion;
        snippet.isEnabled = true;
        snippet.updatedAt = QDateTime::currentDateTimeUtc();
        list << snippet;
    }
    SnippetsModuleRuntime& runtime = Fixture::shared().snippets();
    // A true result is the failure here. The list is written to the file by a storage object of
    // its own, so the runtime's store knows nothing of it until the reload() below.
    if (PortableStorage(Fixture::shared().path(QStringLiteral("Quillmoor"))).saveSnippets(list))
        state.SkipWithError("the snippets file does not take them");
    runtime.store().reload();
    const std::string of = std::string(", ") + store.name;
    for (auto _ : state) {
        // Declared outside the timed action, so the page lives on for the next figures and its
        // destruction is not timed.
        std::unique_ptr<SnippetsSettingsView> page;
        record("snippets page: opened to painted" + of, budgetMs, [&] {
            page = std::make_unique<SnippetsSettingsView>(runtime);
            page->resize(640, 800);
            page->show();
            page->repaint();
        });
        record("snippets page: the editor on the first opened to painted" + of, budgetMs, [&] {
            page->openEditor(runtime.store().snippets().first(), false);
            page->editor()->repaint();
        });
        LimitedPlainTextEdit* editor = page->editor()->expansionEditor();
        editor->moveCursor(QTextCursor::End);
        record("snippet editor: Backspace and a key at the end of the first to painted" + of, budgetMs, [&] {
            press(editor, Qt::Key_Backspace, {});
            press(editor, Qt::Key_A, QStringLiteral("a"));
            page->editor()->repaint();
        });
        // Deletes the page and the editor sheet with it; the editor pointer above must not be used
        // after this. The picker is then timed without the page open.
        page.reset();
        record("snippet picker: opened to painted" + of, budgetMs, [&] {
            runtime.triggerPrimaryAction();
            runtime.pickerController().panel()->repaint();
        });
        runtime.triggerPrimaryAction();
        QApplication::processEvents();
    }
    // Puts the short default list back in the shared store, even when the loop was skipped.
    runtime.store().resetToDefaults();
}

// The arguments 0 to 3 index the four entries of kinds(). The fixed iteration count keeps the
// library from searching for one by running these slow bodies again and again.
BENCHMARK(BM_NoteEditor)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnippetEditor)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Previews)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteOverSevenSuchNotes)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
// The arguments index the local stores array, which is not range-checked, so the upper end must
// follow its size.
BENCHMARK(BM_SnippetViews)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        // Qt objects have to go while the application object exists, so the fixture is released
        // here and not left until the process exits.
        Fixture::release();
        return bench::printMediansAsStatus();
    });
}
