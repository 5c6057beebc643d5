// The form in which a request goes to the fetching program and its result comes back;
// compiled into both.
#include "platform/HttpGet.hpp"

#include <QStringList>

namespace qm::HttpGet {

namespace {

constexpr char formTag[] = "quillmoor-fetch/1";
const QString sameOrigin = QStringLiteral("same-origin");
const QString noRedirects = QStringLiteral("none");

QByteArray flag(bool value) { return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"); }

} // namespace

QByteArray Result::encoded() const
{
    // The order here is the one decoded() reads by index: tag, four flags, status, address. "-"
    // stands for an absent status or address, since an empty field would be hard to tell from a
    // stray space. The encoded address holds no spaces, so it stays one field.
    const QByteArray fields[] = {formTag,
                                 flag(timedOut),
                                 flag(redirectRefused),
                                 flag(tooLarge),
                                 flag(failed),
                                 status ? QByteArray::number(*status) : QByteArrayLiteral("-"),
                                 url.isEmpty() ? QByteArrayLiteral("-") : url.toEncoded()};
    QByteArray out;
    for (const QByteArray& field : fields)
        out += field + ' ';
    // Turns the space after the last field into the end of the line. A plain success with status
    // 200 and no address gives "quillmoor-fetch/1 0 0 0 0 200 -" and a newline.
    out.back() = '\n';
    return out + body;
}

std::optional<Result> Result::decoded(const QByteArray& bytes)
{
    // Only the first newline counts, so the body may hold newlines and any other bytes. Without
    // one, end is -1 and the bytes are refused below.
    const qsizetype end = bytes.indexOf('\n');
    const QList<QByteArray> fields = bytes.left(end).split(' ');
    if (end < 0 || fields.size() != 7 || fields[0] != formTag)
        return std::nullopt;
    const auto isFlag = [](const QByteArray& field) { return field == "0" || field == "1"; };
    for (int i = 1; i <= 4; ++i)
        if (!isFlag(fields[i]))
            return std::nullopt;
    Result result;
    result.timedOut = fields[1] == "1";
    result.redirectRefused = fields[2] == "1";
    result.tooLarge = fields[3] == "1";
    result.failed = fields[4] == "1";
    // "-" leaves the status unset, which differs from a status of 0; anything else must be a whole
    // number.
    if (fields[5] != "-") {
        bool number = false;
        result.status = fields[5].toInt(&number);
        if (!number)
            return std::nullopt;
    }
    if (fields[6] != "-")
        result.url = QUrl::fromEncoded(fields[6], QUrl::StrictMode);
    result.body = bytes.mid(end + 1);
    return result;
}

QStringList arguments(const Request& request)
{
    return {QString::fromLatin1(request.url.toEncoded()), QString::number(request.transferTimeoutMs),
            QString::number(request.deadlineMs), QString::number(request.maxBodyBytes),
            request.sameOriginRedirects ? sameOrigin : noRedirects};
}

std::optional<Request> request(const QStringList& arguments)
{
    // The count and the redirect word are checked first, so the indexing below stays in range and
    // an unknown word is not taken for "none".
    if (arguments.size() != 5 || (arguments[4] != sameOrigin && arguments[4] != noRedirects))
        return std::nullopt;
    Request request;
    request.url = QUrl::fromEncoded(arguments[0].toLatin1(), QUrl::StrictMode);
    bool numbers[3] = {};
    request.transferTimeoutMs = arguments[1].toInt(&numbers[0]);
    request.deadlineMs = arguments[2].toInt(&numbers[1]);
    request.maxBodyBytes = arguments[3].toLongLong(&numbers[2]);
    request.sameOriginRedirects = arguments[4] == sameOrigin;
    // One number that does not parse, such as "10s", refuses the whole request instead of running
    // it with a limit of 0.
    if (!request.url.isValid() || !numbers[0] || !numbers[1] || !numbers[2])
        return std::nullopt;
    return request;
}

} // namespace qm::HttpGet
