/*
 * Checks that a fetch result and a fetch request come back unchanged after being written out and
 * read in again. Results travel through encoded() and decoded(), requests through arguments() and
 * request(). Both readers return an optional, so the test looks at what they accept as well as at
 * malformed input they must turn down.
 */
#include "platform/HttpGet.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

bool same(const HttpGet::Result& a, const HttpGet::Result& b)
{
    // A field added to Result has to be compared here too, or its loss on the way would go
    // unnoticed.
    return a.timedOut == b.timedOut && a.redirectRefused == b.redirectRefused && a.tooLarge == b.tooLarge
        && a.failed == b.failed && a.status == b.status && a.url == b.url && a.body == b.body;
}

} // namespace

// What the fetching program writes comes back whole: flags, status, the address after
// redirects and a body of any bytes; anything else is not taken for a result.
TEST(HttpGetForm, ResultsAndRequestsComeBackWhole)
{
    HttpGet::Result received;
    received.status = 200;
    received.url = QUrl(QStringLiteral("https://rates.example.org/v1/latest?from=USD&x=a b"));
    // The length keeps the zero byte in the middle and takes in the literal's own terminator as
    // byte 20; without it the body would end after 14 bytes.
    received.body = QByteArray("{\"rates\":\n{}}\n\0tail", 20);
    HttpGet::Result refused;
    refused.redirectRefused = refused.failed = true;
    refused.status = 302;
    HttpGet::Result silent;
    silent.timedOut = silent.failed = true;
    for (const HttpGet::Result& result : {received, refused, silent}) {
        const auto back = HttpGet::Result::decoded(result.encoded());
        ASSERT_TRUE(back);
        EXPECT_TRUE(same(*back, result)) << result.encoded().left(120).constData();
    }
    // Among the faults are empty input, a header with no address or line end, a flag of 2 and a
    // status that is not a number.
    for (const char* broken : {"", "quillmoor-fetch/1 0 0 0 0 200", "quillmoor-fetch/2 0 0 0 0 200 - \n",
                               "quillmoor-fetch/1 0 0 2 0 200 -\n", "quillmoor-fetch/1 0 0 0 0 OK -\n"})
        EXPECT_FALSE(HttpGet::Result::decoded(broken)) << broken;

    HttpGet::Request request;
    request.url = received.url;
    request.transferTimeoutMs = 10'000;
    request.deadlineMs = 15'000;
    request.maxBodyBytes = 1 << 20;
    request.sameOriginRedirects = true;
    const auto again = HttpGet::request(HttpGet::arguments(request));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->url, request.url);
    EXPECT_EQ(again->transferTimeoutMs, request.transferTimeoutMs);
    EXPECT_EQ(again->deadlineMs, request.deadlineMs);
    EXPECT_EQ(again->maxBodyBytes, request.maxBodyBytes);
    EXPECT_TRUE(again->sameOriginRedirects);
    EXPECT_FALSE(HttpGet::request({QStringLiteral("https://example.org"), QStringLiteral("ten")}));
}
