#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One HTTP GET. The network stack (Qt Network and TLS) lives in a library of its own,
// libquillmoor_http.so beside the program, which the first request loads: a run that
// fetches nothing never maps it.
namespace qm::HttpGet {

struct Request {
    QUrl url;
    int transferTimeoutMs = 10'000; // this long without a byte ends the transfer
    int deadlineMs = 15'000;        // ends it in any case
    qint64 maxBodyBytes = 0;        // a longer body, declared or received, ends it
    // Asked at each redirect; no ends the transfer there.
    std::function<bool(const QUrl& target)> followRedirect;
};

// What happened, as found; what it means is the caller's to say.
struct Result {
    bool timedOut = false; // silent too long, or past the deadline
    bool redirectRefused = false;
    bool tooLarge = false;
    bool failed = false;       // any error: also each of the above and an error status
    std::optional<int> status; // the HTTP status, when one arrived
    QUrl url;                  // where the reply came from, after redirects
    QByteArray body;           // unless failed: at most maxBodyBytes + 1 bytes
};

// Starts `request` on this thread's event loop. `done` runs once, later, on this thread,
// unless the transfer is destroyed first, which ends it (from `done`: deleteLater()).
// Else why the network library cannot be loaded.
std::variant<std::unique_ptr<QObject>, QString> start(Request request, std::function<void(Result)> done);

// What the library exports: the same, without the loading.
using StartFunction = QObject* (*)(const Request& request, std::function<void(Result)> done);
inline constexpr const char* startSymbol = "qm_http_get_start";
inline constexpr const char* libraryName = "libquillmoor_http.so";

} // namespace qm::HttpGet
