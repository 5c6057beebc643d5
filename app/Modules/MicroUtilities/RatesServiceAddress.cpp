#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"

#include <QHostAddress>
#include <QUrlQuery>

namespace qm::RatesServiceAddress {

namespace {

bool isLoopback(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isAcceptable(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopback(url.host()));
}

} // namespace

QString configured()
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable).trimmed();
    return fromEnvironment.isEmpty() ? publicService : fromEnvironment;
}

std::optional<QUrl> latestRatesUrl(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isAcceptable(url)) {
        return std::nullopt;
    }
    QString path = url.path();
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/latest"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("from"), QStringLiteral("USD"));
    url.setQuery(query);
    return url;
}

bool isSameService(const QUrl& url, const QUrl& asked)
{
    return isAcceptable(url) && url.scheme().compare(asked.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(asked.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == u"https" ? 443 : 80) == asked.port(asked.scheme() == u"https" ? 443 : 80);
}

QString hostName(const QString& address)
{
    const auto url = latestRatesUrl(address);
    return url ? url->host() : QString();
}

} // namespace qm::RatesServiceAddress
