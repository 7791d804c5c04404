// Building request addresses from the catalogue.
#include "service/requests.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(percentEncode, KeepsOnlyTheUnreservedCharacters)
{
    // Letters outside ASCII are encoded byte by byte from UTF-8, so one Korean letter becomes
    // three groups. A space becomes %20, not a plus sign, and the percent sign is encoded too, so
    // a value cannot be taken for encoded text or split the query.
    const struct {
        QString value;
        QString encoded;
    } cases[] = {
        {"a.b+c@d.com", "a.b%2Bc%40d.com"}, {"p w#1%", "p%20w%231%25"},          {"AZaz09-._~", "AZaz09-._~"},
        {"a&b=c?d/e", "a%26b%3Dc%3Fd%2Fe"}, {QStringLiteral("가"), "%EA%B0%80"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncode(c.value), c.encoded) << c.value.toStdString();
}

TEST(requestUrl, PutsTheKeysInCatalogueOrderWithEncodedValues)
{
    const QString base = QStringLiteral("http://127.0.0.1:18420");
    // Values are given by position and the catalogue supplies the key names. The id is not first
    // everywhere: in tovix_zz it is the fourth value. A request without keys gets no question
    // mark.
    const struct {
        Request request;
        QStringList values;
        QString url;
    } cases[] = {
        {Request::listbox4, {}, base + "/listbox4.txt"},
        {Request::time, {}, base + "/time.php"},
        {Request::member_check2,
         {"a.b+c@d.com", "p w#1%"},
         base + "/member_check2.php?id=a.b%2Bc%40d.com&mqyxx=p%20w%231%25"},
        {Request::point_a,
         {"m@x.kr", "pw", "110000", "20000"},
         base + "/point_a.php?id=m%40x.kr&mqyxx=pw&mqyxa=110000&levelx=20000"},
        {Request::member_pass,
         {"m@x.kr", "new", "123456"},
         base + "/member_pass.php?id=m%40x.kr&mqyxx=new&code=123456"},
        {Request::tovix_zz,
         {"W1", "W2", "5", "m@x.kr", "pw", "k1"},
         base + "/tovix_zz.php?mqyxz=W1&mqyxzz=W2&mqyxc=5&id=m%40x.kr&mqyxx=pw&rid=k1"},
        {Request::bank_get, {"W1", "m@x.kr", "pw"}, base + "/bank_get.php?getx=W1&id=m%40x.kr&mqyxx=pw"},
        {Request::db_create, {}, base + "/db_create.php"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requestUrl(base, c.request, c.values), c.url);
}

TEST(requestUrl, RefusesValuesThatDoNotMatchTheKeys)
{
    // Too few values and too many are both refused, even for a request that takes none.
    EXPECT_THROW(requestUrl("http://h", Request::member_c, {"only-id"}), std::invalid_argument);
    EXPECT_THROW(requestUrl("http://h", Request::time, {"x"}), std::invalid_argument);
    // EXPECT_THROW would not give access to the message, hence the try block. point_a takes four
    // values and gets two; the error must not repeat them, since one of them can be a password.
    try {
        requestUrl("http://h", Request::point_a, {"id", "secret"});
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
}

TEST(requestForm, FilesAtTheRootUseTheHomeAddress)
{
    // The base tells which address goes in front of the file name. requestUrl does not check it:
    // it puts whatever base it is given before the path.
    EXPECT_EQ(requestForm(Request::listbox4).base, RequestBase::home);
    EXPECT_EQ(requestForm(Request::time).base, RequestBase::home);
    EXPECT_EQ(requestForm(Request::member_a).base, RequestBase::script);
    EXPECT_EQ(requestForm(Request::db_create).base, RequestBase::script);
}

TEST(defaultHomeUrl, ComesFromTheSettingElseTheLocalService)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The isNull test at the end relies on this to put back exactly what was there.
    const QByteArray saved = qgetenv("TOVIX_HOME_URL");
    qunsetenv("TOVIX_HOME_URL");
    EXPECT_EQ(defaultHomeUrl(), QStringLiteral("http://127.0.0.1:18420"));
    qputenv("TOVIX_HOME_URL", "https://tovix.example/");
    // The slash at the end is dropped because requestUrl adds its own before the file name;
    // keeping it would give two.
    EXPECT_EQ(defaultHomeUrl(), QStringLiteral("https://tovix.example"));
    if (saved.isNull())
        qunsetenv("TOVIX_HOME_URL");
    else
        qputenv("TOVIX_HOME_URL", saved);
}

TEST(withoutLineBreaks, RemovesEveryLineBreak)
{
    // Breaks inside the word go as well as those at its end, so "o\rk\n" becomes "ok", while a
    // leading space stays.
    const struct {
        QString answer;
        QString word;
    } cases[] = {
        {"ok\r\n", "ok"}, {" ok\r\n", " ok"}, {"o\rk\n", "ok"}, {"\r\r\n\n1", "1"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutLineBreaks(c.answer), c.word);
}
