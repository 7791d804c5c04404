// The start-up configuration step against a scripted service.
#include "table_fixture.h"

#include <QFile>

namespace {

// The position of a line decides its field: name, two addresses, four amounts, version, download
// address, contact. The eleventh line is kept in the list but fills no field. Lines end in \r\n,
// and the fields are expected without the \r.
const std::string kFullConfiguration =
    "tovix 바카라\r\n"
    "http://127.0.0.1:1/scripts\r\n"
    "https://tovix.example/bye\r\n"
    "2000\r\n"
    "500000\r\n"
    "100000\r\n"
    "1000000\r\n"
    "version 1.8\r\n"
    "https://tovix.example/download\r\n"
    "문의: help@tovix.example\r\n"
    "ignored line\r\n";

class Configuration : public TableFixture {
protected:
    // Scripts the two answers FormCreate asks for, so it must be called before it.
    void serve(const std::string& text)
    {
        service.script("/time.php", ScriptedServer::text("20261214"));
        service.script("/listbox4.txt", ScriptedServer::text(text));
    }
};

TEST_F(Configuration, AppliesEveryLine)
{
    serve(kFullConfiguration);
    form.FormCreate();

    EXPECT_EQ(s.QYXYYMMDD, QStringLiteral("20261214"));
    // The whole answer is kept, the ignored line included.
    EXPECT_EQ(s.ListBox4.size(), 11);
    EXPECT_EQ(s.proname, QStringLiteral("tovix 바카라"));
    EXPECT_EQ(s.Caption, QStringLiteral("QM - Baccarat (바카라트레이닝게임)"));
    EXPECT_EQ(s.myurl, QStringLiteral("http://127.0.0.1:1/scripts"));
    EXPECT_EQ(s.myurl2, QStringLiteral("https://tovix.example/bye"));
    // The first three amounts are held twice, as a number and as text with thousands separators,
    // and both must follow the configuration.
    EXPECT_EQ(s.minbet, 2000);
    EXPECT_EQ(s.cash3, QStringLiteral("2,000"));
    EXPECT_EQ(s.maxbet, 500000);
    EXPECT_EQ(s.cash4, QStringLiteral("500,000"));
    EXPECT_EQ(s.maxbet2, 100000);
    EXPECT_EQ(s.cash6, QStringLiteral("100,000"));
    EXPECT_EQ(s.maxbet3, 1000000);
    EXPECT_EQ(s.version_text, QStringLiteral("version 1.8"));
    EXPECT_EQ(s.myurl3, QStringLiteral("https://tovix.example/download"));
    EXPECT_EQ(s.mail_txt, QStringLiteral("문의: help@tovix.example"));
    // An empty bankroll below the recharge amount: the recharge is offered.
    EXPECT_TRUE(s.SpeedButton16);
    EXPECT_TRUE(desktop.messages.empty());
    // The order counts too: the date is asked for before the list, and nothing else is asked of
    // the service.
    EXPECT_EQ(service.received(), (QStringList{"/time.php", "/listbox4.txt"}));
}

// How far a damaged configuration gets: every field before the bad line is applied, every
// field from it on keeps its default.
TEST_F(Configuration, StopsSilentlyAtTheFirstBadLine)
{
    const TableState defaults;
    // The expected fields follow the line order. With 99999999999 on line seven, beyond the 32-bit
    // limit of 2147483647, minbet from line four is already 1000, but maxbet3, version_text and
    // myurl3 keep their defaults. With "1,000" on line four, minbet keeps its default as well. The
    // binary answer gives its length of 5, since without it the string would end at the leading
    // zero byte.
    const struct {
        const char* name;
        std::string text;
        QString version_text;
        QString myurl3;
        qint32 minbet;
        qint32 maxbet3;
        bool recharge;
    } cases[] = {
        {"eight lines", "p\nhttp://u\nhttp://u2\n1000\n2000\n3000\n5000\nversion 1.9\n", "version 1.9", defaults.myurl3,
         1000, 5000, true},
        {"trailing blank kept", "p\nu\nu2\n1000\n2000\n3000\n0\nversion 1.8 \nd\nm", "version 1.8 ", "d", 1000, 0,
         false},
        {"thousands separator", "p\nu\nu2\n1,000\n2000\n3000\n5000\nversion 1.8\nd\nm", defaults.version_text,
         defaults.myurl3, defaults.minbet, defaults.maxbet3, true},
        {"no recharge amount", "p\nu\nu2\n1000\n2000\n3000\n0\nversion 1.8\nd\nm", "version 1.8", "d", 1000, 0, false},
        {"number beyond 32 bits", "p\nu\nu2\n1000\n2000\n3000\n99999999999\nversion 1.8\nd\nm", defaults.version_text,
         defaults.myurl3, 1000, defaults.maxbet3, true},
        {"binary answer", std::string("\0\xff\xfe\n\x01", 5), defaults.version_text, defaults.myurl3, defaults.minbet,
         defaults.maxbet3, true},
        {"no answer", "", defaults.version_text, defaults.myurl3, defaults.minbet, defaults.maxbet3, true},
    };
    for (const auto& c : cases) {
        // A fresh state keeps fields of the previous case from passing as applied ones. It also
        // drops the service's address, which has to be set again before FormCreate.
        s = TableState();
        s.home_url = service.baseUrl();
        // Starting from true makes false a proof that the recharge step ran: an amount of 0 turns
        // the button off, as an empty bankroll is not below it.
        s.SpeedButton16 = true;
        serve(c.text);
        form.FormCreate();
        EXPECT_EQ(s.version_text, c.version_text) << c.name;
        EXPECT_EQ(s.myurl3, c.myurl3) << c.name;
        EXPECT_EQ(s.minbet, c.minbet) << c.name;
        EXPECT_EQ(s.maxbet3, c.maxbet3) << c.name;
        // A step that never ran leaves the recharge button as it was.
        EXPECT_EQ(s.SpeedButton16, c.recharge) << c.name;
        EXPECT_TRUE(desktop.messages.empty()) << c.name;
    }
}

TEST_F(Configuration, AServiceThatIsDownLeavesTheDefaults)
{
    // Only home_url is moved away from the scripted service. myurl still names that service below,
    // so it is not derived from home_url.
    s.home_url = QStringLiteral("http://127.0.0.1:9");
    form.FormCreate();
    const TableState defaults;
    EXPECT_EQ(s.QYXYYMMDD, QString());
    EXPECT_EQ(s.proname, defaults.proname);
    EXPECT_EQ(s.myurl, service.baseUrl());
    EXPECT_EQ(s.version_text, QStringLiteral("version"));
    // The default text must differ from version_text2, so a failed start cannot pass for a
    // matching version.
    EXPECT_NE(s.version_text, s.version_text2);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Configuration, TheDownloadPageOpensOnlyAsAWebAddress)
{
    // The address comes from a line of the configuration and is handed to the desktop, so only
    // http and https may get through. A local file, a script or a program path must open nothing.
    const struct {
        QString address;
        bool opened;
    } cases[] = {
        {QStringLiteral("myurl3"), false},  // the default: no address
        {QStringLiteral("file:///home/player/.bashrc"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://tovix.example/tovix.deb"), false},
        {QStringLiteral("/usr/bin/xterm"), false},
        {QStringLiteral("http://tovix.example/download"), true},
        {QStringLiteral("https://tovix.example/download"), true},
    };
    for (const auto& c : cases) {
        // Opened addresses add up in the desktop, so each case starts from an empty list.
        desktop.openedUrls.clear();
        s.myurl3 = c.address;
        form.new_downloadClick();
        EXPECT_EQ(desktop.openedUrls, c.opened ? QStringList{c.address} : QStringList{}) << c.address.toStdString();
    }
}

// The developer's test button: shown with the developer marker; its page's answer becomes its
// caption, and an address that is no web address is not asked.
TEST_F(Configuration, TheDevelopersTestButtonShowsTheTestPagesAnswer)
{
    form.openfClick();
    EXPECT_FALSE(s.Button28);
    // An empty file is enough, as only its presence is tested. The temporary QFile closes at the
    // end of this statement, before the next click looks for it.
    QFile(form.gameFile(QStringLiteral("1.txt"))).open(QIODevice::WriteOnly);
    form.openfClick();
    EXPECT_TRUE(s.Button28);

    service.script("/db_connect.php", ScriptedServer::text("db connected\n"));
    // Only the third setting is both a web address and answered. Its caption lacks the line break
    // that the service sends.
    const struct {
        QString setting;
        QString caption;
    } cases[] = {
        {QString(), QStringLiteral("test_php")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("test_php")},
        {service.baseUrl() + QStringLiteral("/db_connect.php"), QStringLiteral("db connected")},
        {QStringLiteral("http://127.0.0.1:1/db_connect.php"), QStringLiteral("test_php")},  // no answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        // Resetting the caption each time shows that an unchanged one comes from this case and not
        // from an earlier answer.
        s.Button28Caption = QStringLiteral("test_php");
        // The setting is read when the button is clicked, so changing it between clicks is enough.
        qputenv("TOVIX_TEST_URL", c.setting.toUtf8());
        form.run(&TForm1::Button28Click);
        EXPECT_EQ(s.Button28Caption, c.caption);
    }
    // The environment belongs to the whole process, so a setting left here would reach tests that
    // run later.
    qunsetenv("TOVIX_TEST_URL");
    // Refused addresses and the missing answer must not raise an error message either.
    EXPECT_TRUE(desktop.errors().isEmpty());
}

}  // namespace
