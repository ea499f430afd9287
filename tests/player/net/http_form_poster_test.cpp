#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <optional>

#include "game/player/net/http_form_poster.h"
#include "tests/player/net/test_http_server.h"

namespace kestrimo::player {
namespace {

using test::TestHttpServer;

// Posts and runs the event loop until the answer (or a generous guard, so
// that a broken poster fails the test instead of hanging it).
std::optional<PostResult> postAndWait(HttpFormPoster& poster, const std::string& url, const FormFields& fields) {
    std::optional<PostResult> result;
    int calls = 0;
    poster.post(url, fields, [&](PostResult r) {
        ++calls;
        result = std::move(r);
    });
    EXPECT_EQ(calls, 0) << "answered from inside post()";
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000)) << "no answer";
    QCoreApplication::processEvents();
    EXPECT_LE(calls, 1) << "answered more than once";
    return result;
}

// The empty values are deliberate: they must still be sent, as "bubi1=". The order matters too,
// because one test compares the whole request body as a string.
FormFields scoreFields() {
    FormFields f;
    f.set("bubi1", "");
    f.set("bubi2", "");
    f.set("score", "1250");
    f.set("game_id", "67");
    f.set("user_id", "");
    return f;
}

TEST(FormEncoding, WritesFormEncodingThatKeepsEveryCharacter) {
    FormFields f;
    f.set("score", "1250");
    f.set("text", "a b+c&d=e%f");
    f.set("name", "\xE4\xB8\xAD");  // one Chinese character in UTF-8
    f.set("empty", "");
    // A space is written as %20, not as a plus. The separators inside a value are escaped, so
    // "b+c&d=e" cannot split into further fields, and the three UTF-8 bytes of the name become one
    // escape each.
    EXPECT_EQ(encodeForm(f), "score=1250&text=a%20b%2Bc%26d%3De%25f&name=%E4%B8%AD&empty=");
    EXPECT_EQ(decodeForm(encodeForm(f)), f);
}

TEST(FormEncoding, ReadsRepliesTheWayFormsAreWritten) {
    // Here a plus reads as a space while %2B stays a plus, so "a+b%2Bc" gives "a b+c". The empty
    // pair and the pair without a name are dropped, and the closing line break does not end up in
    // cn.
    const FormFields reply = decodeForm("result_var=12&name=a+b%2Bc&&=skipped&cn=%E4%B8%AD\r\n");
    FormFields expected;
    expected.set("result_var", "12");
    expected.set("name", "a b+c");
    expected.set("cn", "\xE4\xB8\xAD");
    EXPECT_EQ(reply, expected);
    EXPECT_TRUE(decodeForm("").empty());
}

// Whatever a server sends, what it decodes to encodes and decodes to the
// same fields: raw bytes and their percent-escapes read alike.
TEST(FormEncoding, ArbitraryRepliesDecodeTheSameAfterARoundTrip) {
    const QByteArray replies[] = {
        QByteArray("&&\x17\xEF\xBF\xBE\0\0\x01\0\xFF", 12),  // a noncharacter, NULs, bad UTF-8
        QByteArray("k=\xEF\xBF\xBF\xC3"),                    // U+FFFF, a cut sequence
        QByteArray("cn=\xE4\xB8\xAD%E4%B8%AD"),              // raw and escaped alike
        QByteArray("\xEF\xBB\xBF\n1\n"),                     // a name that starts with a BOM
    };
    for (const QByteArray& reply : replies) {
        const FormFields fields = decodeForm(reply);
        EXPECT_FALSE(fields.empty()) << reply.toHex().constData();
        EXPECT_EQ(decodeForm(encodeForm(fields)), fields) << reply.toHex().constData();
    }
    EXPECT_EQ(*decodeForm(QByteArray("cn=\xE4\xB8\xAD%E4%B8%AD")).get("cn"), "\xE4\xB8\xAD\xE4\xB8\xAD");
}

TEST(HttpFormPoster, PostsTheFieldsAndDecodesTheReply) {
    TestHttpServer server;
    ASSERT_TRUE(server.listening());
    server.body = "result_var=7&message=well+done";
    HttpFormPoster poster;
    auto result = postAndWait(poster, server.url("/all/end.php?ran=321"), scoreFields());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, PostStatus::Ok) << result->error;
    EXPECT_EQ(result->httpStatus, 200);
    // get() gives a pointer, so a missing field has to stop the test before the next line
    // dereferences it.
    ASSERT_NE(result->reply.get("result_var"), nullptr);
    EXPECT_EQ(*result->reply.get("result_var"), "7");
    EXPECT_EQ(*result->reply.get("message"), "well done");

    ASSERT_EQ(server.requests.size(), 1u);
    const auto& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/all/end.php?ran=321");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "bubi1=&bubi2=&score=1250&game_id=67&user_id=");
}

TEST(HttpFormPoster, ServerErrorsAreReported) {
    TestHttpServer server;
    server.status = "500 Internal Server Error";
    // The body would decode to a field, so the empty reply below shows that an error status keeps
    // it from being handed over.
    server.body = "result_var=1";
    HttpFormPoster poster;
    auto result = postAndWait(poster, server.url("/all/end.php"), scoreFields());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, PostStatus::HttpError);
    EXPECT_EQ(result->httpStatus, 500);
    EXPECT_TRUE(result->reply.empty());
}

TEST(HttpFormPoster, ARefusedConnectionIsANetworkError) {
    const quint16 port = test::closedPort();
    ASSERT_NE(port, 0);
    HttpFormPoster poster;
    auto result = postAndWait(poster, "http://127.0.0.1:" + std::to_string(port) + "/all/end.php", scoreFields());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, PostStatus::NetworkError);
    EXPECT_FALSE(result->error.empty());
}

TEST(HttpFormPoster, OversizedRepliesAreCutOff) {
    // Once with a declared length past the bound, once streamed without one.
    for (auto answer : {TestHttpServer::Answer::Normal, TestHttpServer::Answer::NoLengthHeader}) {
        TestHttpServer server;
        server.answer = answer;
        // 11 + 4096 = 4107 bytes against a bound of 1024. Without a length header the excess shows
        // only as the bytes come in.
        server.body = "result_var=" + QByteArray(4096, 'x');
        HttpFormPoster poster(HttpFormPoster::Options{.maxReplyBytes = 1024, .timeoutMs = 10000});
        auto result = postAndWait(poster, server.url("/all/end.php"), scoreFields());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, PostStatus::ReplyTooLarge) << result->error;
        EXPECT_TRUE(result->reply.empty());
    }
}

// Hostile servers: a reply of a gigabyte, headers that never end. Each post
// fails at once as too large, the server having got rid of no more than a
// few megabytes: no more is taken from it than the bound and what the
// system's socket buffers hold.
TEST(HttpFormPoster, HostileRepliesAreCutOffAtTheBound) {
    const QByteArray mb(1 << 20, 'x');
    const qint64 gb = qint64(1) << 30;
    const struct {
        const char* what;
        QByteArray head, piece;
        qint64 bytes;
    } cases[] = {
        {"1 GB in chunks of 1 MB", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "100000\r\n" + mb + "\r\n",
         gb},
        {"one chunk of 1 GB", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40000000\r\n", mb, gb},
        {"1 GB without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", mb, gb},
        {"100 Continue for ever", {}, QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(1000), gb},
        {"a header line of 10 MB", "HTTP/1.1 200 OK\r\nX-Long: ", QByteArray(64 * 1024, 'a'), 10 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FloodServer server(c.head, c.piece, c.bytes);
        HttpFormPoster poster;
        auto result = postAndWait(poster, server.url("/all/end.php"), scoreFields());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, PostStatus::ReplyTooLarge) << result->error;
        EXPECT_TRUE(result->reply.empty());
        EXPECT_LT(server.sent(), 100 << 20);
    }
}

// A poster given up while a server floods it (the window closing, the tool
// ending) lets go at once and answers nothing.
TEST(HttpFormPoster, GivingUpWhileTheServerFloodsIsImmediate) {
    test::FloodServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", QByteArray(1 << 20, 'x'), qint64(1) << 40);
    // A bound the flood does not reach, so that it goes on.
    auto poster = std::make_unique<HttpFormPoster>(
        HttpFormPoster::Options{.maxReplyBytes = std::int64_t(1) << 30, .timeoutMs = 60000});
    int answers = 0;
    poster->post(server.url("/all/end.php"), scoreFields(), [&](PostResult) { ++answers; });
    // The event loop as the program runs it (QTest's waits sleep between
    // rounds), until the flood is well under way.
    QElapsedTimer flooding;
    flooding.start();
    while (server.sent() < (16 << 20) && flooding.elapsed() < 10000) QCoreApplication::processEvents();
    ASSERT_GE(server.sent(), 16 << 20) << "the flood did not start";
    QElapsedTimer giving;
    giving.start();
    poster.reset();
    EXPECT_LT(giving.elapsed(), 1000);
    const qint64 sentWhenGivenUp = server.sent();
    QTest::qWait(100);
    EXPECT_EQ(answers, 0);
    // The connection is closed: the server can send no more.
    EXPECT_LT(server.sent() - sentWhenGivenUp, 8 << 20);
}

TEST(HttpFormPoster, AServerThatNeverAnswersTimesOut) {
    TestHttpServer server;
    server.answer = TestHttpServer::Answer::Never;
    // 200 ms is far below the 10000 ms guard in postAndWait, so the poster's own limit ends the
    // wait.
    HttpFormPoster poster(HttpFormPoster::Options{.maxReplyBytes = 1024, .timeoutMs = 200});
    auto result = postAndWait(poster, server.url("/all/end.php"), scoreFields());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, PostStatus::TimedOut);
}

// A redirect is not followed, and its body is not taken for a reply: the
// form goes to the address given and nowhere else.
TEST(HttpFormPoster, ARedirectIsAFailedPost) {
    TestHttpServer server;
    server.status = "307 Temporary Redirect";
    // The target is this same server, so a followed redirect would show up as a second recorded
    // request.
    server.headers = "Location: " + QByteArray::fromStdString(server.url("/elsewhere")) + "\r\n";
    server.body = "result_var=7";
    HttpFormPoster poster;
    auto result = postAndWait(poster, server.url("/all/end.php"), scoreFields());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, PostStatus::HttpError);
    EXPECT_EQ(result->httpStatus, 307);
    EXPECT_TRUE(result->reply.empty());
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(HttpFormPoster, NonHttpAddressesAreRefusedLater) {
    HttpFormPoster poster;
    // A wrong scheme, no scheme, and no host. Even these must be answered from the event loop,
    // which postAndWait checks.
    for (const char* url : {"ftp://127.0.0.1/x", "not a url", "http:///nohost"}) {
        auto result = postAndWait(poster, url, scoreFields());
        ASSERT_TRUE(result) << url;
        EXPECT_EQ(result->status, PostStatus::BadUrl) << url;
    }
}

}  // namespace
}  // namespace kestrimo::player

int main(int argc, char** argv) {
    // Sockets, timers and the waits in the tests need the application object, so it is created
    // first and outlives the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
