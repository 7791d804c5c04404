// The transport against real HTTP servers on loopback.
#include "scripted_server.h"
#include "service/web_page.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Bodies are compared as UTF-8 bytes, the form in which the server sends them.
std::string bytes_of(const QString& text)
{
    return text.toUtf8().toStdString();
}

// A loopback address where nothing listens: a port that was free a moment ago.
QString closed_address()
{
    // The address must be copied before the reset, which destroys the server and closes its port.
    auto server = std::make_unique<ScriptedServer>();
    const QString base = server->baseUrl();
    server.reset();
    return base + QStringLiteral("/time.php");
}
}  // namespace

TEST(GetWebPage, ReadsAWholeBodyByteForByte)
{
    ScriptedServer server;
    // Neighbouring letters differ, and 1024 is not a multiple of 26, so a lost, repeated or
    // swapped piece shows up in the comparison. The 2500 bytes go out as 1024, 1024 and 452.
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += static_cast<char>('a' + i % 26);
    server.script("/big.txt", ScriptedServer::text(body));
    server.script("/pieces.txt", ScriptedServer::pieces(body.substr(0, 2500), 1024));

    EXPECT_EQ(bytes_of(GetWebPage(server.baseUrl() + "/big.txt")), body);
    EXPECT_EQ(bytes_of(GetWebPage(server.baseUrl() + "/pieces.txt")), body.substr(0, 2500));
}

TEST(GetWebPage, KeepsACharacterSplitBetweenTwoReadsWhole)
{
    ScriptedServer server;
    // Decoding each piece by itself would turn the halves of a character into replacement marks;
    // the text comes out whole only if the decoding spans the pieces. The CR LF must survive too.
    const QString text = QStringLiteral("잔액 1,000 코인\r\n");
    // Pieces of two bytes cut every three-byte Korean character apart.
    server.script("/split.txt", ScriptedServer::pieces(bytes_of(text), 2));

    EXPECT_EQ(GetWebPage(server.baseUrl() + "/split.txt"), text);
}

TEST(GetWebPage, ReturnsTheBodyWhateverTheStatus)
{
    ScriptedServer server;
    server.script("/empty.txt", ScriptedServer::text(""));
    server.script("/missing.php", ScriptedServer::text("<html><body>Not Found</body></html>", 404));
    server.script("/broken.php", ScriptedServer::text("Internal error", 500));

    // An empty answer gives the same text as a failed request, so a caller cannot tell the two
    // apart from the result.
    EXPECT_EQ(GetWebPage(server.baseUrl() + "/empty.txt"), QString());
    EXPECT_EQ(GetWebPage(server.baseUrl() + "/missing.php"), QStringLiteral("<html><body>Not Found</body></html>"));
    EXPECT_EQ(GetWebPage(server.baseUrl() + "/broken.php"), QStringLiteral("Internal error"));
}

TEST(GetWebPage, SendsItsUserAgentAndAsksPastEveryCache)
{
    ScriptedServer server;
    server.script("/time.php", ScriptedServer::text("20261214"));
    // ASSERT, because the header checks below look at request 0, which exists only if this fetch
    // reached the server.
    ASSERT_EQ(GetWebPage(server.baseUrl() + "/time.php?x=1"), QStringLiteral("20261214"));

    ASSERT_EQ(server.received(), QStringList{QStringLiteral("/time.php?x=1")});
    EXPECT_EQ(server.header(0, "User-Agent"), QStringLiteral("Mozilla/5.0(compatible; WinInet)"));
    EXPECT_EQ(server.header(0, "Cache-Control"), QStringLiteral("no-cache"));
}

TEST(GetWebPage, KeepsWhatArrivedWhenTheConnectionBreaks)
{
    ScriptedServer server;
    server.script("/broken.txt", ScriptedServer::broken("12345\n"));

    // A broken connection still yields the part that came, unlike a body above the cap, which is
    // dropped whole.
    EXPECT_EQ(GetWebPage(server.baseUrl() + "/broken.txt"), QStringLiteral("12345\n"));
}

TEST(GetWebPage, ABodyBeyondTheCapCountsAsFailed)
{
    ScriptedServer server;
    // The cap itself is allowed: a body of exactly that many bytes comes back in full, and one
    // byte more gives the empty text.
    const auto cap = static_cast<size_t>(web_page_limits::kMaxBodyBytes);
    server.script("/at_cap.txt", ScriptedServer::oversized(cap));
    server.script("/huge.txt", ScriptedServer::oversized(cap + 1));

    EXPECT_EQ(GetWebPage(server.baseUrl() + "/at_cap.txt").size(), static_cast<qsizetype>(cap));
    EXPECT_EQ(GetWebPage(server.baseUrl() + "/huge.txt"), QString());
}

TEST(GetWebPage, AnUnreachableServiceGivesTheEmptyTextWithinTheTimeOuts)
{
    // The closed port refuses the connection, while the silent server leaves the request waiting,
    // so only a time-out can end the second case.
    ScriptedServer silent;
    silent.script("/time.php", ScriptedServer::silent());
    const struct {
        const char* name;
        QString url;
    } cases[] = {
        {"closed port", closed_address()},
        {"never answers", silent.baseUrl() + "/time.php"},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(GetWebPage(c.url), QString()) << c.name;
        // Generous: the point is that the request gives up at all, not how fast.
        EXPECT_LT(clock.elapsed(), web_page_limits::kTotalTimeoutMs + 3000) << c.name;
    }
}

TEST(GetWebPage, OnlyWebAddressesAreFetched)
{
    // A local file, another protocol, an address without a scheme and an empty one all give the
    // empty text.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/listbox4.txt", "myurl/point_a.php", ""})
        EXPECT_EQ(GetWebPage(QString::fromLatin1(url)), QString()) << url;
}

TEST(extractnumbers, TakesTheDigitsOfEveryCharacterButTheLast)
{
    // The last character is dropped whatever it is, as if it were the line break: "250\n" gives
    // "250" but "250" gives "25". Signs and commas vanish, so "-5\n" gives "5". The result is
    // text, so eleven nines do not overflow.
    const struct {
        QString line;
        QString digits;
    } cases[] = {
        {"1\n", "1"},
        {"1", ""},
        {"0\r\n", "0"},
        {"12a3\n", "123"},
        {"error", ""},
        {"", ""},
        {"250\n", "250"},
        {"250", "25"},
        {"1,000,000\n", "1000000"},
        {"-5\n", "5"},
        {"99999999999\n", "99999999999"},
        {QStringLiteral("잔액7원\n"), "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractnumbers(c.line), c.digits) << c.line.toStdString();
}

namespace {
// A Qt message handler is a plain function pointer and cannot capture anything, so the lines go to
// a global that each test clears first.
QStringList g_logged;
void keep_message(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    g_logged.append(QLatin1String(context.category) + u' ' + message);
}
}  // namespace

// Switched on, the service log names each request by its path and status and never carries
// the query, where the member's password travels.
TEST(GetWebPage, LogsThePathAndStatusWithoutTheQuery)
{
    ScriptedServer server;
    server.script("/member_check2.php", ScriptedServer::text("1"));
    g_logged.clear();
    // Info lines of this category are off by default, as the next test checks, so the rule has to
    // be set before the requests and taken back after them.
    QLoggingCategory::setFilterRules(QStringLiteral("tovix.service.info=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keep_message);
    GetWebPage(server.baseUrl() + "/member_check2.php?id=a%40b.kr&pass=secret77");
    GetWebPage(closed_address() + "?pass=secret77");
    // The handler and the rules are put back before the first check, because a failing ASSERT
    // leaves the test at once.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    ASSERT_EQ(g_logged.size(), 2) << g_logged.join(u'\n').toStdString();
    EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("tovix.service /member_check2.php status 200 in ")));
    EXPECT_TRUE(g_logged[1].startsWith(QStringLiteral("tovix.service /time.php failed: ")))
        << g_logged[1].toStdString();
    // Looks for the password and for the start of the id in its encoded form, the way it stands in
    // the query.
    for (const QString& line : g_logged)
        EXPECT_FALSE(line.contains(QStringLiteral("secret77")) || line.contains(QStringLiteral("a%40b")))
            << line.toStdString();
}

TEST(GetWebPage, LogsNothingUnlessSwitchedOn)
{
    ScriptedServer server;
    server.script("/time.php", ScriptedServer::text("1"));
    g_logged.clear();
    // No filter rule is set here, so this sees the category as it is by default.
    const QtMessageHandler previous = qInstallMessageHandler(keep_message);
    GetWebPage(server.baseUrl() + "/time.php");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();
}
