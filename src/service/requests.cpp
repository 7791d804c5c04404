// The catalogue of service requests and the one way their addresses are built.
#include "service/requests.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <map>
#include <stdexcept>

namespace {
// Used when the environment names no valid port.
constexpr int kLocalServicePort = 18420;

using Keys = QStringList;
// The order counts: `requestUrl` pairs values with keys by position, so callers must pass the id
// first.
const Keys kMember{"id", "mqyxx"};

// The map is built on the first call and kept until the program ends, so references to its entries
// stay valid. The order of keys in a row is also the order in which callers must give the values;
// swapping two keys would send values under the wrong names without any error.
const std::map<Request, RequestForm>& catalogue()
{
    using enum RequestBase;
    static const std::map<Request, RequestForm> forms{
        {Request::listbox4, {home, "/listbox4.txt", {}}},
        {Request::time, {home, "/time.php", {}}},
        {Request::member_check2, {script, "/member_check2.php", kMember}},
        {Request::member_check, {script, "/member_check.php", {"id"}}},
        {Request::member_join, {script, "/member_join.php", kMember}},
        {Request::formmail, {script, "/formmail.php", {"email", "code"}}},
        {Request::member_pass, {script, "/member_pass.php", {"id", "mqyxx", "code"}}},
        {Request::member_a, {script, "/member_a.php", kMember}},
        {Request::member_b, {script, "/member_b.php", kMember}},
        {Request::member_c, {script, "/member_c.php", kMember}},
        {Request::member_z, {script, "/member_z.php", kMember}},
        {Request::point_a, {script, "/point_a.php", {"id", "mqyxx", "mqyxa", "levelx"}}},
        {Request::tovix_aacc, {script, "/tovix_aacc.php", {"id", "mqyxx", "mqyxa", "rid"}}},
        {Request::tovix_ccaa, {script, "/tovix_ccaa.php", {"id", "mqyxx", "mqyxc", "rid"}}},
        {Request::member_zz, {script, "/member_zz.php", {"mqyxz"}}},
        {Request::tovix_zz, {script, "/tovix_zz.php", {"mqyxz", "mqyxzz", "mqyxc", "id", "mqyxx", "rid"}}},
        {Request::bank_a, {script, "/bank_a.php", {"sendx", "getx", "mqyxc", "id", "mqyxx"}}},
        {Request::bank_send, {script, "/bank_send.php", {"sendx", "id", "mqyxx"}}},
        {Request::bank_get, {script, "/bank_get.php", {"getx", "id", "mqyxx"}}},
        {Request::db_create, {script, "/db_create.php", {}}},
        {Request::shoe_new, {script, "/shoe_new.php", kMember}},
        {Request::shoe_cut, {script, "/shoe_cut.php", {"id", "mqyxx", "shoe", "cut"}}},
        {Request::coup_deal,
         {script,
          "/coup_deal.php",
          {"id", "mqyxx", "shoe", "coup", "p1cash", "b1cash", "p2cash", "b2cash", "p3cash", "b3cash", "picture_cash"}}},
        {Request::shoe_state, {script, "/shoe_state.php", kMember}},
        {Request::shoe_reveal, {script, "/shoe_reveal.php", {"id", "mqyxx", "shoe"}}},
        {Request::recharge, {script, "/recharge.php", kMember}},
    };
    return forms;
}
}  // namespace

const RequestForm& requestForm(Request request)
{
    // `at` throws `std::out_of_range` for a request without a row, so a new enumerator needs its
    // entry in the catalogue.
    return catalogue().at(request);
}

const QString& requestBase(Request request, const QString& home_url, const QString& myurl)
{
    // Returns a reference to one of the two arguments, so neither may be a temporary if the result
    // is kept.
    return requestForm(request).base == RequestBase::home ? home_url : myurl;
}

QString requestUrl(const QString& base, Request request, const QStringList& values)
{
    const RequestForm& form = requestForm(request);
    // The message names the script only: the values may hold a password.
    if (values.size() != form.keys.size())
        throw std::invalid_argument("wrong number of values for " + form.path.toStdString());
    // The paths begin with "/", so the base must not end with one; `homeUrlSetting` strips it for
    // that reason.
    QString url = base + form.path;
    // Only values are encoded; the keys go in as written. `member_check` with the value "a b" ends
    // in "/member_check.php?id=a%20b", and a form without keys gets no "?".
    for (qsizetype i = 0; i < form.keys.size(); ++i)
        url += (i == 0 ? u'?' : u'&') + form.keys[i] + u'=' + percentEncode(values[i]);
    return url;
}

QString newRequestKey()
{
    // Four 32-bit words make 128 random bits, written as 32 hex digits. They come from the
    // operating system's generator, not from a seeded sequence that could repeat.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

QString percentEncode(const QString& value)
{
    // Encodes the UTF-8 bytes, so "&" becomes "%26" and cannot start another parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString homeUrlSetting()
{
    QString url = qEnvironmentVariable("TOVIX_HOME_URL").trimmed();
    // Removes every slash at the end; a setting made of slashes alone becomes empty and counts as
    // not set.
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

int localServicePort()
{
    bool number = false;
    const int port = qEnvironmentVariable("TOVIX_LOCAL_SERVICE_PORT").trimmed().toInt(&number);
    // An unset variable, text that is no number, 0 or 70000 all fall back to the default port.
    return number && port > 0 && port <= 65535 ? port : kLocalServicePort;
}

QString localServiceUrl()
{
    // The port is read from the environment on each call, as it is for the socket name in
    // `local_service_socket`; both match as long as the variable does not change.
    return QStringLiteral("http://127.0.0.1:%1").arg(localServicePort());
}

QString defaultHomeUrl()
{
    const QString url = homeUrlSetting();
    // An explicit setting wins over the local service.
    return url.isEmpty() ? localServiceUrl() : url;
}

QString developerTestUrl()
{
    // There is no default here: an unset variable gives an empty text.
    return qEnvironmentVariable("TOVIX_TEST_URL").trimmed();
}

QString withoutLineBreaks(const QString& answer)
{
    QString text = answer;
    // Breaks are dropped without a space in their place, so "ab", a line break and "cd" become
    // "abcd".
    text.remove(QStringLiteral("\r\n"));
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

QStringList text_lines(const QString& text)
{
    // The pair comes first in the pattern so that it counts as one break; otherwise it would
    // produce an extra empty line and shift the lines after it, which `get_webClick` reads by
    // index.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // An empty text splits into one empty line, which is removed below, so the result is an empty
    // list. Blank lines in the middle are kept.
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QHash<QString, QString>> ok_fields(const QString& answer)
{
    const QStringList lines = text_lines(answer);
    // "ok" must be in lower case. No value means the answer was not ok, while an "ok" without
    // fields gives an empty hash.
    if (lines.isEmpty() || lines.first().trimmed() != QStringLiteral("ok"))
        return std::nullopt;
    QHash<QString, QString> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        // Skips lines without "=" and lines that start with it. Only the first "=" splits, so
        // "a=b=c" stores "b=c" under "a"; a repeated key keeps its last value.
        if (equals > 0)
            fields.insert(lines[i].left(equals).trimmed(), lines[i].mid(equals + 1).trimmed());
    }
    return fields;
}
