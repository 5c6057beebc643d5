/*
 * Copies a run of text between an opening isolate and the character that closes it, so that the
 * run's direction and that of the surrounding text don't affect each other's ordering.
 */
#include "core/I18n/BidiIsolate.hpp"

namespace qm::BidiIsolate {
namespace {

constexpr QChar leftToRightIsolate{0x2066};
constexpr QChar firstStrongIsolate{0x2068};
constexpr QChar popDirectionalIsolate{0x2069};

QString wrapped(QChar opening, QStringView run)
{
    QString text;
    text.reserve(run.size() + 2);
    text.append(opening);
    text.append(run);
    text.append(popDirectionalIsolate);
    return text;
}

} // namespace

QString leftToRight(QStringView run) { return wrapped(leftToRightIsolate, run); }

QString firstStrong(QStringView run) { return wrapped(firstStrongIsolate, run); }

} // namespace qm::BidiIsolate
