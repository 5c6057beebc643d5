/*
 * Builds the message for a running instance that cannot be reached, in two steps: the kind of
 * problem selects a reason text, which is filled in and then placed inside a general sentence.
 */
#include "app/App/InstanceProblemText.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <QFile>
#include <cstring>

namespace qm::InstanceProblemText {

namespace {

QString reasonKey(InstanceProblem::Kind kind)
{
    using Kind = InstanceProblem::Kind;
    switch (kind) {
    case Kind::unusable:
        return QStringLiteral("ui.instance.unusable");
    case Kind::notAFolder:
        return QStringLiteral("ui.instance.not_a_folder");
    case Kind::otherOwner:
        return QStringLiteral("ui.instance.other_owner");
    case Kind::openToOthers:
        return QStringLiteral("ui.instance.open_to_others");
    case Kind::otherRuntimeFolder:
        return QStringLiteral("ui.instance.other_runtime_folder");
    // Shares the final return, which also serves a value outside the enumeration, so a key always
    // comes back.
    case Kind::noAnswer:
        break;
    }
    return QStringLiteral("ui.instance.no_answer");
}

} // namespace

QString unreachable(const InstanceProblem& problem, const LocalizationManager& texts)
{
    // Path and error are passed for every kind, whichever of them its text uses. The path is
    // decoded as a file name and the error as local 8-bit text, since both arrive as bytes.
    const QString reason =
        texts.string(reasonKey(problem.kind),
                     {{QStringLiteral("path"), QFile::decodeName(QByteArray::fromStdString(problem.path))},
                      {QStringLiteral("error"), QString::fromLocal8Bit(std::strerror(problem.error))}});
    return texts.string(QStringLiteral("ui.instance.unreachable"), {{QStringLiteral("reason"), reason}});
}

} // namespace qm::InstanceProblemText
