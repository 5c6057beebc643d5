/*
 * Turns a base address into the request for the latest rates and judges which addresses may answer
 * it. isAcceptable() is the common rule: latestRatesUrl() applies it before a request is built,
 * isSameService() to the address a reply came from. hostName() goes through latestRatesUrl(), so
 * it names no host that would be turned down.
 */
#include "app/Modules/MicroUtilities/RatesServiceAddress.hpp"

#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace qm::RatesServiceAddress {

namespace {

bool isLoopback(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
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
    // A base path of "/api//" becomes "/api/latest".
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
    // Default ports are filled in, so an https address with :443 matches one without.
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
