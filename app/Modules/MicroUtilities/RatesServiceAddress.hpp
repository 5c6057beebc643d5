#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace qm {

// Where the exchange rates come from: the base address in QUILLMOOR_RATES_URL when it is
// set (a local mirror, the tests' server), else the public Frankfurter service.
namespace RatesServiceAddress {

inline constexpr const char* environmentVariable = "QUILLMOOR_RATES_URL";
inline const QString publicService = QStringLiteral("https://api.frankfurter.app");

// The environment's address, else the public one.
QString configured();
// "<address>/latest?from=USD". HTTPS anywhere; plain HTTP only to this machine (a loopback
// address or localhost), since rates read over the network in the clear could be forged.
// None for anything else (no host, credentials, another scheme, a fragment).
std::optional<QUrl> latestRatesUrl(const QString& address);
// Whether `url` may be read for rates asked of `asked`: the same scheme, host and port,
// and an address latestRatesUrl() would accept.
bool isSameService(const QUrl& url, const QUrl& asked);
// The host shown as the rates' source; empty when the address is unusable.
QString hostName(const QString& address);

} // namespace RatesServiceAddress

} // namespace qm
