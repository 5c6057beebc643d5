#pragma once

#include "platform/Clipboard.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace qm {

class ClipboardCaptureGate;

// Lends a selection (CLIPBOARD, or PRIMARY for the terminals that paste it) to one paste,
// the way a person would paste a text of their own: our contents go onto it, the paste is
// posted, and 0.22 s later what the user had there is written back, unless someone else
// has taken the selection meanwhile. An X application fetches the paste only when it
// gets to the key, so the give-back waits for that fetch, up to 2 s.
// Main thread only.
class SelectionLoan final : public QObject {
    Q_OBJECT
public:
    static constexpr int restoreDelayMs = 220;
    // The longest the user's contents wait for the application to fetch the paste.
    static constexpr int fetchDeadlineMs = 2000;
    // Limits of what the copy of the user's contents keeps of each type (exact sizes are kept).
    static constexpr qsizetype tiffLimit = 8'388'608;
    static constexpr qsizetype typeLimit = 33'554'432;
    // And in all beside the text: no more data than one type may have, so that a copy of
    // one format still comes back whole with its text up to its limit while a copy of many
    // large formats (an office program's, an image editor's) costs no more to read and to
    // hold; and a few dozen types, as many as the richest copies offer.
    static constexpr qsizetype keptBytesLimit = typeLimit;
    static constexpr qsizetype keptTypesLimit = 64;

    // Posts the paste; false when nothing could be posted.
    using Post = std::function<bool()>;

    // `gate`, when given, keeps the give-back out of the clipboard history. Both outlive
    // the loan.
    SelectionLoan(Clipboard& selection, ClipboardCaptureGate* gate, QObject* parent = nullptr);
    // What is lent comes back even when we go first.
    ~SelectionLoan() override;

    // The types the copy of the user's contents is read for, best first: the text (one type:
    // the others come back from it), the file lists, the image, then the others in the
    // owner's order; never the transient marker; at most keptTypesLimit.
    static QStringList typesToKeep(const QStringList& offered);
    // Reads the selection for a copy of the user's contents: the types of typesToKeep, the
    // text first, and beside it no more than keptBytesLimit of data; promptly, as a paste
    // waits for it (ClipboardReadTerms::prompt). `done` runs on `context`'s thread.
    void readToKeep(QObject* context, std::function<void(ClipboardReadResult)> done);
    // What the copy of the user's contents keeps: no transient marker, no TIFF over 8 MiB
    // beside PNG or files, nothing over 32 MiB, no type without data.
    static ClipboardContents snapshotOf(const ClipboardContents& read);

    // Puts `lent` on the selection and posts the paste; `kept` (a snapshot) comes back
    // afterwards. A loan still out is given back first.
    void lend(ClipboardContents kept, const ClipboardContents& lent, const Post& post);
    bool isLent() const { return lent_; }
    // Ends the loan at once, fetched or not.
    void giveBack();

    Clipboard& selection() const { return selection_; }

signals:
    // The loan is over: the user's contents are back, or another's took their place.
    void givenBack();

private:
    void giveBackWhenDue();
    void restore();

    Clipboard& selection_;
    ClipboardCaptureGate* gate_;
    bool lent_ = false;
    ClipboardContents kept_;
    std::uint64_t expectedCount_ = 0;
    std::uint64_t servedBeforePaste_ = 0;
    bool pastePosted_ = false;
    QElapsedTimer pastedAt_;
    QTimer timer_;
};

} // namespace qm
