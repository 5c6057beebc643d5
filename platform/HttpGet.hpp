#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One HTTP GET, done by `quillmoor-fetch` beside the program, a process of its own: the
// network stack (Qt Network, TLS, the proxy lookup and its thread) is never mapped into
// the long-running program, and all of it goes when the fetch is over.
namespace qm::HttpGet {

struct Request {
    QUrl url;
    int transferTimeoutMs = 10'000; // this long without a byte ends the transfer
    int deadlineMs = 15'000;        // ends it in any case
    qint64 maxBodyBytes = 0;        // a longer body, declared or received, ends it
    // Redirects are followed only to the same scheme, host and port; else none.
    bool sameOriginRedirects = false;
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

    // What the fetching process writes: one line of facts, then the body.
    QByteArray encoded() const;
    // Nothing when the bytes are not of that form.
    static std::optional<Result> decoded(const QByteArray& bytes);
};

// Starts `request` in its own process. `done` runs once, later, on this thread, unless
// the transfer is destroyed first, which ends it (from `done`: deleteLater()). Else why
// the fetching program cannot be started.
std::variant<std::unique_ptr<QObject>, QString> start(Request request, std::function<void(Result)> done);

// The fetching program's file name, and its arguments for `request`.
inline constexpr const char* programName = "quillmoor-fetch";
QStringList arguments(const Request& request);
// Back from the arguments; nothing when they are not of that form.
std::optional<Request> request(const QStringList& arguments);

} // namespace qm::HttpGet
