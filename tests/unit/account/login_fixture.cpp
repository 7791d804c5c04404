/*
 * Extends the table fixture with the login window, a second scripted service and a configuration
 * folder of its own. `signIn` scripts the member requests, presses the login button and then
 * clears the records, so a test sees only what it causes itself.
 */
#include "login_fixture.h"

#include <QFile>

namespace {
QString prepared_config(const QTemporaryDir& dir)
{
    qputenv("TOVIX_CONFIG_FOLDER", dir.path().toUtf8());
    return dir.path();
}
}  // namespace

// The comma expression points the setting at the temporary folder before TForm2's constructor
// runs, then passes on `desktop`. It relies on `config` being declared ahead of `form2`.
LoginFixture::LoginFixture() : form2((prepared_config(config), desktop), form), l(form2.state)
{
    l.home_url = server.baseUrl();
    l.myurl = server.baseUrl();
}

LoginFixture::~LoginFixture()
{
    qunsetenv("TOVIX_CONFIG_FOLDER");
}

void LoginFixture::answer(const std::string& path, const std::string& body)
{
    server.script(path, ScriptedServer::text(body));
}

void LoginFixture::signIn(qint32 game, qint32 grade, qint32 wallet, const QString& address)
{
    answer("/member_check2.php", "1\n");
    // The numeric answers end in a line feed because the reader does not count the last character
    // as part of the number.
    answer("/member_a.php", std::to_string(game) + "\n");
    answer("/member_b.php", std::to_string(grade) + "\n");
    answer("/member_c.php", std::to_string(wallet) + "\n");
    answer("/member_z.php", address.toStdString());
    form2.setMyid1(QStringLiteral("kim@example.com"));
    form2.setMypassword1(QStringLiteral("secret77"));
    form2.run(&TForm2::login_buttonClick);
    // ASSERT_TRUE leaves only this function on failure; the calling test goes on.
    ASSERT_TRUE(l.member_panel) << desktop.errors().join(u'|').toStdString();
    desktop.messages.clear();
    server.clearReceived();
}

QString LoginFixture::settingsText() const
{
    QFile file(form.gameFile(QStringLiteral("ddeffexg.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
