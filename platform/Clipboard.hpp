#pragma once

#include "platform/ClipboardContents.hpp"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <variant>

namespace qm {

// Why a read of the clipboard gave nothing.
enum class ClipboardReadError : std::uint8_t {
    unavailable, // no X display: there is nothing to read from
    timedOut,    // the owner did not answer in time (a hung or very slow application)
    replaced,    // another copy took the place of the one read (ClipboardReadTerms::onlyThisCopy)
};

// How long a read may take, and what a copy made while it runs does to it. A value.
struct ClipboardReadTerms {
    // The whole read ends after this, as timedOut.
    std::chrono::milliseconds timeout{10000};
    // A new copy ends the read as replaced; otherwise the read starts again on the new copy,
    // within the same time, as the copy it was after is gone.
    bool onlyThisCopy = false;
    // Out of time (or waiting on the owner past a step's time-out) once the first type
    // picked has come, the read answers with the types that came, the others left out,
    // rather than as timedOut.
    bool keepsWhatCame = false;

    // Someone waits for the answer (a snippet, a paste): what the clipboard holds, within
    // 1.2 s whatever its owner does, so that the user sees something happen within 1.5 s. A
    // copy too slow to read whole by then comes with the types read so far.
    static constexpr ClipboardReadTerms prompt() { return {std::chrono::milliseconds{1200}, false, true}; }
    // The copy of one change, read for the record while nobody waits: a newer copy ends the
    // read, and the read of that change takes it up.
    static constexpr ClipboardReadTerms ofOneCopy() { return {std::chrono::milliseconds{10000}, true, false}; }
};

using ClipboardReadResult = std::variant<ClipboardContents, ClipboardReadError>;

// Which X selection a Clipboard serves: CLIPBOARD (copy and paste), or PRIMARY (the text
// selected last, which xterm and urxvt paste with Shift+Insert).
enum class ClipboardSelection : std::uint8_t {
    clipboard,
    primary,
};

// Picks, from the types the owner offers, those whose data to fetch. It runs on the
// reading thread, so it may look only at its argument.
using ClipboardTypePicker = std::function<QStringList(const QStringList& offered)>;

// The desktop clipboard (the CLIPBOARD selection), or, the same way, PRIMARY.
//
// The change count goes up on every change of owner. Our own writes raise it at once,
// inside the write, and the owner-change notice that follows them later is not counted
// again; so a poller that stores the count after its own write never sees that write as
// a change. Reading the count costs nothing: no request to the X server, no allocation.
// Every rise of the count is announced by `changed`, so nobody needs to poll it.
//
// Reads never block the caller: they run on a thread of their own, side by side, none
// waiting for another; every request to the owner is bounded by a time-out and the whole
// read by its terms. Writes replace the contents at once; this program then answers other
// applications' requests for them.
// Main thread only, except where said.
class Clipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Any thread.
    virtual std::uint64_t changeCount() const = 0;

    // Data of one type above this is left out of a read.
    static constexpr qsizetype maxTypeBytes = 32 * 1024 * 1024;

    // Reads what the clipboard holds now: the offered types, then the data of those `pick`
    // chooses, in its order. Concealed contents come back with their types only: nothing
    // else is read. Data of one type above maxTypeBytes is left out; with `totalBytes`, so
    // is the data of the first type that would take the whole past it, and of every type
    // after it, the text standing apart (ClipboardReadBudget). `terms` bound its time.
    // `done` runs on `context`'s thread, and not at all once `context` is gone.
    void read(ClipboardTypePicker pick, QObject* context, std::function<void(ClipboardReadResult)> done)
    {
        read(std::move(pick), std::numeric_limits<qsizetype>::max(), ClipboardReadTerms{}, context, std::move(done));
    }
    void read(ClipboardTypePicker pick, ClipboardReadTerms terms, QObject* context,
              std::function<void(ClipboardReadResult)> done)
    {
        read(std::move(pick), std::numeric_limits<qsizetype>::max(), terms, context, std::move(done));
    }
    void read(ClipboardTypePicker pick, qsizetype totalBytes, QObject* context,
              std::function<void(ClipboardReadResult)> done)
    {
        read(std::move(pick), totalBytes, ClipboardReadTerms{}, context, std::move(done));
    }
    void read(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms, QObject* context,
              std::function<void(ClipboardReadResult)> done)
    {
        readWithin(std::move(pick), totalBytes, terms, context, std::move(done));
    }
    // The best text type offered, alone: the others hold the same text.
    static QStringList bestTextType(const QStringList& offered)
    {
        for (const QString& type : ClipboardContents::textTypes()) {
            if (offered.contains(type)) {
                return {type};
            }
        }
        return {};
    }

    // Replaces the contents with these types and their bytes (the text types as one text).
    virtual void write(const ClipboardContents& contents) = 0;
    // Replaces the contents with plain text.
    virtual void writeText(const QString& text) = 0;
    // Replaces the contents with an image (offered as PNG and the other image types).
    virtual void writeImage(const QImage& image) = 0;
    // Replaces the contents with files (ClipboardContents::ofFileURLs).
    virtual void writeFileURLs(const QList<QUrl>& urls) = 0;

    // How often another application has fetched data of what we wrote (a paste into it,
    // say). Asking only which types we offer does not count. X applications fetch a paste
    // when they get to it, which may be long after the key that asked for it.
    virtual std::uint64_t servedCount() const = 0;

protected:
    virtual void readWithin(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms, QObject* context,
                            std::function<void(ClipboardReadResult)> done) = 0;
    // What a read gives of contents held in memory, by the same rules.
    static ClipboardContents readHeld(const ClipboardContents& held, const ClipboardTypePicker& pick,
                                      qsizetype totalBytes);

signals:
    // The change count went up. It comes on a later turn of the event loop, never inside
    // a write, and changes close together may come as one.
    void changed();
    // The served count went up. It comes on a later turn of the event loop, never while
    // the request is being answered.
    void served();
};

} // namespace qm
