#pragma once

#include <QString>
#include <QtGlobal>

class QLineEdit;

namespace qm {

class LocalizationManager;
class SoftWarningToastManager;

// The one way a text field keeps within the limit of the stored field it feeds
// (core/Storage/TextLimits): typing stops at the limit, a paste or drop is cut there at a
// character boundary, and the toast says so. The store then never meets a text it must
// refuse, so a save never fails over what the user typed. Multi-line editors are
// `LimitedPlainTextEdit`.
namespace TextEntryLimit {

// Caps a line field (through a validator of its own).
void apply(QLineEdit& field, qsizetype limit, SoftWarningToastManager& toast);
// Says that text was left out of a field that holds at most `limit` characters.
void tellCut(SoftWarningToastManager& toast, qsizetype limit);
QString cutMessage(qsizetype limit, const LocalizationManager& texts);

} // namespace TextEntryLimit
} // namespace qm
