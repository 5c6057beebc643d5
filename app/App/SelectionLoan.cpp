/*
 * Lends a selection to a paste and gives it back. The caller reads what is worth keeping, lend
 * writes the other contents and posts the paste, and then the timer and the served signal both
 * lead to giveBackWhenDue. A changed changeCount means someone else has taken the selection, a
 * changed servedCount that the lent contents were fetched.
 */
#include "app/App/SelectionLoan.hpp"

#include "app/App/ClipboardCaptureGate.hpp"

#include <algorithm>

namespace qm {

namespace {

const QString transientType = QStringLiteral("org.nspasteboard.TransientType");
const QString tiffType = QStringLiteral("image/tiff");
const QString pngType = QStringLiteral("image/png");

} // namespace

SelectionLoan::SelectionLoan(Clipboard& selection, ClipboardCaptureGate* gate, QObject* parent)
    : QObject(parent), selection_(selection), gate_(gate)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SelectionLoan::giveBackWhenDue);
    connect(&selection_, &Clipboard::served, this, &SelectionLoan::giveBackWhenDue);
}

// Returns the contents without emitting givenBack, unlike giveBack.
SelectionLoan::~SelectionLoan()
{
    if (lent_) {
        restore();
    }
}

// The order is the priority: text, file lists, one image, then the rest as offered. keptTypesLimit
// stops only that last group, so the preferred types are not cut.
QStringList SelectionLoan::typesToKeep(const QStringList& offered)
{
    QStringList types = Clipboard::bestTextType(offered);
    for (const QString& type : ClipboardContents::fileListTypes()) {
        if (offered.contains(type)) {
            types << type;
        }
    }
    if (const auto image = ClipboardContents::preferredImageType(offered)) {
        types << *image;
    }
    for (const QString& type : offered) {
        if (types.size() >= keptTypesLimit) {
            break;
        }
        if (type != transientType && !ClipboardContents::isTextTarget(type) && !types.contains(type)) {
            types << type;
        }
    }
    return types;
}

void SelectionLoan::readToKeep(QObject* context, std::function<void(ClipboardReadResult)> done)
{
    selection_.read(&SelectionLoan::typesToKeep, keptBytesLimit, ClipboardReadTerms::prompt(), context,
                    std::move(done));
}

ClipboardContents SelectionLoan::snapshotOf(const ClipboardContents& read)
{
    // A large TIFF is dropped only when a PNG or a file list is kept to stand in for it; alone, it
    // may be as large as typeLimit.
    const bool rebuildable = read.offers(pngType)
        || std::any_of(ClipboardContents::fileListTypes().begin(), ClipboardContents::fileListTypes().end(),
                       [&](const QString& type) { return read.offers(type); });
    ClipboardContents kept;
    for (const QString& type : read.types) {
        const auto it = read.data.constFind(type);
        if (type == transientType || it == read.data.constEnd()) {
            continue;
        }
        if ((type == tiffType && rebuildable && it->size() > tiffLimit) || it->size() > typeLimit) {
            continue;
        }
        kept.add(type, *it);
    }
    return kept;
}

void SelectionLoan::lend(ClipboardContents kept, const ClipboardContents& lent, const Post& post)
{
    // Ends a loan still running, whose kept contents would otherwise be overwritten before they
    // were returned.
    giveBack();
    kept_ = std::move(kept);
    selection_.write(lent);
    // Both counts are taken after our own write, so a later difference comes from others.
    expectedCount_ = selection_.changeCount();
    servedBeforePaste_ = selection_.servedCount();
    lent_ = true;
    // A desktop without key posting still gets its contents back.
    pastePosted_ = post();
    pastedAt_.start();
    timer_.start(restoreDelayMs);
}

void SelectionLoan::giveBackWhenDue()
{
    if (!lent_) {
        return;
    }
    // Fetched, or nobody will fetch it: no posted paste, or the selection is no longer ours.
    const bool settled = !pastePosted_ || selection_.servedCount() != servedBeforePaste_
        || selection_.changeCount() != expectedCount_;
    const qint64 since = pastedAt_.elapsed();
    // Even a settled loan lasts at least restoreDelayMs; an unsettled one ends at fetchDeadlineMs.
    // An earlier call sleeps for what is left of the period that applies.
    if (since >= fetchDeadlineMs || (settled && since >= restoreDelayMs)) {
        giveBack();
        return;
    }
    timer_.start(static_cast<int>((settled ? restoreDelayMs : fetchDeadlineMs) - since));
}

void SelectionLoan::giveBack()
{
    if (!lent_) {
        return;
    }
    restore();
    emit givenBack();
}

void SelectionLoan::restore()
{
    timer_.stop();
    // Cleared before the write below, so a signal arriving during it finds no loan to give back.
    lent_ = false;
    // Someone took it meanwhile (the user, or the application we pasted into): theirs stays.
    if (selection_.changeCount() == expectedCount_) {
        if (gate_) {
            // Announced before the write, so that the gate does not take the returned contents for
            // a new copy.
            gate_->suppressNextChange();
        }
        selection_.write(kept_);
    }
    kept_ = {};
}

} // namespace qm
