// `quillmoor-fetch`: one HTTP GET for the tray application, its outcome on standard output
// (HttpGet::Result's form). The network stack lives here, in a process that ends with the
// fetch, and never in the long-running program.
#include "platform/HttpGet.hpp"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

using qm::HttpGet::Request;
using qm::HttpGet::Result;

std::optional<int> httpStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

bool isSameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& url) { return url.port(url.scheme() == u"https" ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// The request, watched from its reply's first bytes to its end.
class Transfer final : public QObject {
public:
    explicit Transfer(const Request& request) : request_(request)
    {
        QNetworkRequest wanted(request.url);
        wanted.setTransferTimeout(request.transferTimeoutMs);
        wanted.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        reply_ = network_.get(wanted);
        watch(reply_);
        // The transfer time-out only counts silence: a reply that trickles in would never end.
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            if (reply_ && reply_->isRunning()) {
                result_.timedOut = true;
                reply_->abort();
            }
        });
        deadline_.start(request.deadlineMs);
    }

private:
    void watch(QNetworkReply* reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            // An error status is all there is to know: its body is not read. A declared
            // length over the cap is not waited for.
            const bool failed = httpStatus(*reply).value_or(200) >= 400;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            result_.tooLarge =
                result_.tooLarge || (length.isValid() && length.toLongLong() > request_.maxBodyBytes);
            if ((failed || result_.tooLarge) && reply->isRunning())
                reply->abort();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
            if (received > request_.maxBodyBytes && reply->isRunning()) {
                result_.tooLarge = true;
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
            if (request_.sameOriginRedirects && isSameOrigin(target, request_.url)) {
                emit reply->redirectAllowed();
                return;
            }
            result_.redirectRefused = true;
            reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    }

    void finish(QNetworkReply* reply)
    {
        deadline_.stop();
        result_.timedOut = result_.timedOut || reply->error() == QNetworkReply::TimeoutError;
        result_.failed = reply->error() != QNetworkReply::NoError || result_.tooLarge || result_.redirectRefused;
        result_.status = httpStatus(*reply);
        result_.url = reply->url();
        if (!result_.failed)
            result_.body = reply->read(request_.maxBodyBytes + 1);
        const QByteArray out = result_.encoded();
        const bool written = std::fwrite(out.constData(), 1, out.size(), stdout) == std::size_t(out.size())
            && std::fflush(stdout) == 0;
        QCoreApplication::exit(written ? 0 : 1);
    }

    const Request request_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    Result result_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<Request> request = qm::HttpGet::request(QCoreApplication::arguments().mid(1));
    if (!request) {
        std::fprintf(stderr, "usage: %s <url> <transfer-timeout-ms> <deadline-ms> <max-body-bytes> "
                             "same-origin|none\n", argv[0]);
        return 2;
    }
    Transfer transfer(*request);
    return QCoreApplication::exec();
}
