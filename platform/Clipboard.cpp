/*
 * Answers a read from contents already in memory, passing the types the picker chooses through a
 * byte budget.
 */
#include "platform/Clipboard.hpp"

#include "platform/ClipboardReadBudget.hpp"

namespace qm {

ClipboardContents Clipboard::readHeld(const ClipboardContents& held, const ClipboardTypePicker& pick,
                                      qsizetype totalBytes)
{
    ClipboardContents answer;
    answer.types = held.types;
    // Of a secret only the types.
    if (answer.isConcealed()) {
        return answer;
    }
    ClipboardReadBudget budget(maxTypeBytes, totalBytes);
    for (const QString& type : pick(answer.types)) {
        const auto it = held.data.constFind(type);
        // A type picked twice is charged to the budget once, and one without held data costs
        // nothing.
        if (it == held.data.constEnd() || answer.data.contains(type)) {
            continue;
        }
        const auto fit = budget.take(type, it->size());
        // What was inserted before this point is still returned.
        if (fit == ClipboardReadBudget::Fit::endsRead) {
            break;
        }
        if (fit == ClipboardReadBudget::Fit::kept) {
            answer.data.insert(type, *it);
        }
    }
    return answer;
}

} // namespace qm
