/*
 * Runs paste jobs one after another through the stages idle, reading, waiting and pasted. expand()
 * and insert() queue a job, startReads() collects the asynchronous answers in reads_,
 * snapshotRead() turns them into the final text and a copy of the user's contents, and paste()
 * lends that text to the selection. The loan's givenBack signal then ends the job and starts the
 * next. The running job stays at the front of jobs_ until it has finished or failed, and the steps
 * in between rely on finding it there.
 */
#include "app/Modules/Snippets/SnippetExpander.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "platform/Clipboard.hpp"
#include "platform/EventPoster.hpp"

namespace qm {

SnippetExpander::SnippetExpander(Clipboard& clipboard, SelectionLoan* primaryLoan, EventPoster& poster,
                                 ClipboardCaptureGate& gate, QObject* parent)
    : QObject(parent), clipboard_(clipboard), poster_(poster), clipboardLoan_(clipboard, &gate), primaryLoan_(primaryLoan)
{
    qRegisterMetaType<Failure>();
    pasteTimer_.setSingleShot(true);
    // Qt's default coarse timer may fire slightly early, which would undercut a job's minimum
    // delay.
    pasteTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pasteTimer_, &QTimer::timeout, this, &SnippetExpander::paste);
    // The loan of PRIMARY is shared: only the end of our own loan ends our job.
    for (SelectionLoan* loan : {&clipboardLoan_, primaryLoan_}) {
        if (loan) {
            connect(loan, &SelectionLoan::givenBack, this, [this] {
                // A givenBack that arrives while a job is still reading or waiting must not count,
                // or that job would be dropped before its paste.
                if (stage_ == Stage::pasted) {
                    finishJob();
                }
            });
        }
    }
}

// A loan still out gives the user's contents back as it goes (the shared one of PRIMARY
// when its owner does).
SnippetExpander::~SnippetExpander() = default;

ClipboardContents SnippetExpander::transientText(const QString& text)
{
    ClipboardContents contents = ClipboardContents::ofText(text);
    contents.add(QStringLiteral("org.nspasteboard.TransientType"), QByteArray());
    contents.add(ClipboardContents::passwordManagerHint, QByteArrayLiteral("secret"));
    return contents;
}

// ------------------------------------------------------------------ jobs

bool SnippetExpander::Reads::complete() const
{
    // A failed read also fills its optional, so complete() means answered, not succeeded.
    return started && clipboard && (chord.selection != ClipboardSelection::primary || primary);
}

void SnippetExpander::prepare()
{
    // Reads still under way are left to finish, but completed ones are made again so that the next
    // job gets recent contents. A job past idle has its own reads.
    if (stage_ != Stage::idle || (reads_.started && !reads_.complete())) {
        return;
    }
    startReads();
}

void SnippetExpander::cancel()
{
    // Once a job is running, the reads belong to it and must go on.
    if (stage_ == Stage::idle) {
        ++generation_;
        reads_ = {};
    }
}

void SnippetExpander::expand(int backspaces, Compose compose) { enqueue(Job{backspaces, std::move(compose), 0, {}}); }

void SnippetExpander::insert(Compose compose) { enqueue(Job{0, std::move(compose), manualPasteDelayMs, {}}); }

void SnippetExpander::enqueue(Job job)
{
    // The delay counts from here, so time spent behind other jobs or on reading is part of it.
    job.queued.start();
    jobs_.push_back(std::move(job));
    setBusy(true);
    if (stage_ == Stage::idle) {
        startNext();
    }
}

void SnippetExpander::startNext()
{
    if (jobs_.empty()) {
        stage_ = Stage::idle;
        setBusy(false);
        return;
    }
    stage_ = Stage::reading;
    if (reads_.started) {
        continueIfRead(); // prepare() began them; the last answer continues the job
    } else {
        startReads();
    }
}

void SnippetExpander::startReads()
{
    // Each answer carries the number of its round. If cancel() moves generation_ from 4 to 5, an
    // answer from round 4 no longer matches and is dropped.
    const std::uint64_t generation = ++generation_;
    reads_ = Reads{.started = true, .chord = poster_.focusedPasteChord(), .clipboard = {}, .primary = {}};
    const bool viaPrimary = primaryLoan_ && reads_.chord.selection == ClipboardSelection::primary;
    if (!viaPrimary) {
        // Without a loan of PRIMARY the chord is rewritten, as complete() would otherwise wait for
        // a PRIMARY read that is not started.
        reads_.chord.selection = ClipboardSelection::clipboard;
    } else {
        // A paste still out ends first, so that its text is not read as the user's.
        primaryLoan_->giveBack();
    }
    auto clipboardRead = [this, generation](ClipboardReadResult result) {
        if (generation == generation_) {
            reads_.clipboard = std::move(result);
            continueIfRead();
        }
    };
    // Lent, the clipboard comes back (its text read first); otherwise only its text is wanted.
    if (viaPrimary) {
        clipboard_.read(&Clipboard::bestTextType, ClipboardReadTerms::prompt(), this, std::move(clipboardRead));
        primaryLoan_->readToKeep(this, [this, generation](ClipboardReadResult result) {
            if (generation == generation_) {
                reads_.primary = std::move(result);
                continueIfRead();
            }
        });
    } else {
        clipboardLoan_.readToKeep(this, std::move(clipboardRead));
    }
}

void SnippetExpander::continueIfRead()
{
    if (stage_ != Stage::reading || !reads_.complete()) {
        return;
    }
    // Emptying reads_ first makes the next job start its own round instead of reusing these
    // answers.
    const Reads reads = std::exchange(reads_, Reads{});
    snapshotRead(reads);
}

void SnippetExpander::snapshotRead(const Reads& reads)
{
    const bool viaPrimary = reads.chord.selection == ClipboardSelection::primary;
    const auto* lent = std::get_if<ClipboardContents>(viaPrimary ? &*reads.primary : &*reads.clipboard);
    if (!lent || lent->isConcealed()) {
        // Without a copy of the user's contents nothing is written over them.
        const Failure failure = lent ? Failure::clipboardSecret : Failure::clipboardUnreadable;
        // stage_ is still reading while failed() is emitted, so an expand() called directly from a
        // slot only queues its job, and startNext() picks it up.
        jobs_.pop_front();
        emit failed(failure);
        startNext();
        return;
    }
    snapshot_ = SelectionLoan::snapshotOf(*lent);
    chord_ = reads.chord;
    const auto* clipboard = std::get_if<ClipboardContents>(&*reads.clipboard);
    Job& job = jobs_.front();
    // The text is composed once, now, and compose is replaced by a function that returns it. That
    // is why paste() can pass std::nullopt. When the paste goes through PRIMARY, an unreadable
    // clipboard only means composing without its text.
    job.compose = [text = job.compose(clipboard ? clipboard->text() : std::nullopt)](const std::optional<QString>&) {
        return text;
    };
    stage_ = Stage::waiting;
    // With a delay of 80 ms and 30 ms already gone, 50 ms remain; after 200 ms the result is held
    // at 0, and the paste follows from the event loop.
    pasteTimer_.start(static_cast<int>(std::max<qint64>(0, job.pasteDelayMs - job.queued.elapsed())));
}

SelectionLoan& SnippetExpander::loanFor(const PasteChord& chord)
{
    return chord.selection == ClipboardSelection::primary && primaryLoan_ ? *primaryLoan_ : clipboardLoan_;
}

void SnippetExpander::paste()
{
    Job& job = jobs_.front();
    const QString text = job.compose(std::nullopt);
    // A desktop without key posting still gets the text on the selection and back.
    poster_.postBackspaces(job.backspaces);
    // The function gets its own copy of the chord, independent of chord_, which the next job
    // overwrites.
    const PasteChord chord = chord_;
    loanFor(chord).lend(std::exchange(snapshot_, {}), transientText(text),
                        [this, chord] { return poster_.postPaste(chord); });
    stage_ = Stage::pasted;
}

void SnippetExpander::finishJob()
{
    if (!jobs_.empty()) {
        jobs_.pop_front();
    }
    startNext();
}

void SnippetExpander::setBusy(bool busy)
{
    // Jobs that follow each other directly cause no signal between them, because busy_ stays true
    // until the queue is empty.
    if (busy_ != busy) {
        busy_ = busy;
        emit isBusyChanged(busy);
    }
}

} // namespace qm
