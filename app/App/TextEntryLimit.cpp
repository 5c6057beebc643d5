#include "app/App/TextEntryLimit.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace qm {

namespace {

constexpr double cutToastSeconds = 4.0;

// Every edit of a line field passes here with the text it would make and the cursor
// after the inserted part: what passes the limit is taken off the end of that part.
class LimitValidator final : public QValidator {
public:
    LimitValidator(qsizetype limit, SoftWarningToastManager& toast, QObject* parent)
        : QValidator(parent), limit_(limit), toast_(toast)
    { }

    State validate(QString& input, int& pos) const override
    {
        if (input.size() <= limit_)
            return Acceptable;
        const qsizetype excess = input.size() - limit_;
        const qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
        if (end >= excess) {
            const qsizetype kept = TextLimits::fittingLength(QStringView(input).first(end), end - excess);
            input.remove(kept, end - kept);
            pos = static_cast<int>(kept);
        } else {
            // Set from outside with the cursor at its start: the end goes.
            input.truncate(TextLimits::fittingLength(input, limit_));
            pos = static_cast<int>(input.size());
        }
        TextEntryLimit::tellCut(toast_, limit_);
        return Acceptable;
    }

private:
    const qsizetype limit_;
    SoftWarningToastManager& toast_;
};

} // namespace

void TextEntryLimit::apply(QLineEdit& field, qsizetype limit, SoftWarningToastManager& toast)
{
    field.setValidator(new LimitValidator(limit, toast, &field));
}

QString TextEntryLimit::cutMessage(qsizetype limit, const LocalizationManager& texts)
{
    return texts.plural(QStringLiteral("ui.text_limit.cut"), limit, {{QStringLiteral("limit"), texts.number(limit)}});
}

void TextEntryLimit::tellCut(SoftWarningToastManager& toast, qsizetype limit)
{
    toast.showMessage(cutMessage(limit, toast.texts()), QStringLiteral("exclamationmark.triangle"), true,
                      cutToastSeconds);
}

} // namespace qm
