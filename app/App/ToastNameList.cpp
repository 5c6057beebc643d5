#include "app/App/ToastNameList.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/SoftWarningToastPill.hpp"
#include "core/I18n/BidiIsolate.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QFontMetricsF>

namespace qm::ToastNameList {

namespace {

// The first `shown` names and a count of the rest, as one list.
QString listOf(const QStringList& names, qsizetype shown, const LocalizationManager& texts)
{
    QStringList items;
    items.reserve(shown + 1);
    for (qsizetype i = 0; i < shown; ++i) {
        // Each name keeps its own direction, so a Latin name does not turn the order of
        // an Arabic list around.
        items << (texts.isRTL() ? BidiIsolate::firstStrong(names.at(i)) : names.at(i));
    }
    if (shown < names.size())
        items << texts.plural(QStringLiteral("ui.list.more"), names.size() - shown);
    return texts.locale().createSeparatedList(items);
}

// The message with the first name alone, shortened in its middle as little as will do.
QString withFirstNameShortened(const QStringList& names, const LocalizationManager& texts,
                               const std::function<QString(const QString&)>& sentence)
{
    const QFontMetricsF metrics(SoftWarningToastPill::textFont());
    const QString& first = names.constFirst();
    QStringList shortened = names;
    const auto messageFor = [&](qreal width) {
        shortened[0] = metrics.elidedText(first, Qt::ElideMiddle, width);
        return sentence(listOf(shortened, 1, texts));
    };
    qreal fits = 0;
    qreal fitsNot = metrics.horizontalAdvance(first);
    while (fitsNot - fits > 1) {
        const qreal middle = (fits + fitsNot) / 2;
        (SoftWarningToastManager::fitsWhole(messageFor(middle)) ? fits : fitsNot) = middle;
    }
    return messageFor(fits);
}

} // namespace

QString message(const QStringList& names, const LocalizationManager& texts,
                const std::function<QString(const QString& list)>& sentence)
{
    if (names.isEmpty())
        return sentence(QString());
    // Every name, when they all fit; else the most of the first ones that do (a name
    // more makes the message longer).
    const QString whole = sentence(listOf(names, names.size(), texts));
    if (SoftWarningToastManager::fitsWhole(whole))
        return whole;
    QString best;
    for (qsizetype shown = 1; shown < names.size(); ++shown) {
        QString candidate = sentence(listOf(names, shown, texts));
        if (!SoftWarningToastManager::fitsWhole(candidate))
            break;
        best = std::move(candidate);
    }
    return best.isEmpty() ? withFirstNameShortened(names, texts, sentence) : best;
}

} // namespace qm::ToastNameList
