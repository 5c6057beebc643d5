// The network library behind HttpGet (libquillmoor_http.so): Qt Network, and through it
// TLS, are mapped only once a request loads it.
#include "platform/HttpGet.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace qm::HttpGet {

namespace {

std::optional<int> httpStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

// One request with its own access manager: a request is rare, and the manager's thread
// goes with it.
class Transfer final : public QObject {
public:
    Transfer(const Request& request, std::function<void(Result)> done)
        : maxBodyBytes_(request.maxBodyBytes), followRedirect_(request.followRedirect), done_(std::move(done))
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

    ~Transfer() override
    {
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
        }
    }

private:
    void watch(QNetworkReply* reply)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            // An error status is all there is to know: its body is not read. A declared
            // length over the cap is not waited for.
            const bool failed = httpStatus(*reply).value_or(200) >= 400;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            result_.tooLarge = result_.tooLarge || (length.isValid() && length.toLongLong() > maxBodyBytes_);
            if ((failed || result_.tooLarge) && reply->isRunning())
                reply->abort();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
            if (received > maxBodyBytes_ && reply->isRunning()) {
                result_.tooLarge = true;
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
            if (followRedirect_ && followRedirect_(target)) {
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
        reply->deleteLater();
        reply_ = nullptr;
        deadline_.stop();
        result_.timedOut = result_.timedOut || reply->error() == QNetworkReply::TimeoutError;
        result_.failed = reply->error() != QNetworkReply::NoError || result_.tooLarge || result_.redirectRefused;
        result_.status = httpStatus(*reply);
        result_.url = reply->url();
        if (!result_.failed)
            result_.body = reply->read(maxBodyBytes_ + 1);
        std::exchange(done_, {})(std::move(result_));
    }

    const qint64 maxBodyBytes_;
    const std::function<bool(const QUrl&)> followRedirect_;
    std::function<void(Result)> done_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    Result result_;
};

} // namespace

} // namespace qm::HttpGet

extern "C" QObject* qm_http_get_start(const qm::HttpGet::Request& request,
                                      std::function<void(qm::HttpGet::Result)> done)
{
    return new qm::HttpGet::Transfer(request, std::move(done));
}
