/*
 * Reads and edits ini text held in memory; the disk is left to the callers. A call splits the
 * bytes into lines with list_file::parse, finds the section as an index range and then looks for
 * the key inside that range. An edit changes the line list and joins it again with
 * list_file::bytes, so edited text loses a leading byte order mark and gets CR LF line ends.
 * Nothing is kept between calls, and a Span fits just the list it was computed from.
 */
#include "storage/ini_text.h"

#include "base/errors.h"
#include "storage/list_file.h"

#include <QStringList>

#include <algorithm>

namespace ini_text {
namespace {

// The file's lines; a UTF-8 byte order mark before the first is dropped.
QStringList split_lines(const QByteArray& text)
{
    return list_file::parse(text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text);
}

// The name is trimmed inside the brackets too: "[ Main ]" gives "Main". "[]" gives an empty name,
// which still counts as a header and ends the section before it.
std::optional<QString> section_name(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's lines are: the header's index and one past its last line.
struct Span {
    qsizetype header = -1;
    qsizetype end = -1;
};

// For the lines "[a]", "x=1", "[b]" the section "a" gives {0, 2}. A header of -1 means that no
// line matched.
Span find_section(const QStringList& lines, const QString& section)
{
    Span span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = section_name(lines[i]);
        if (!name)
            continue;
        // Tested before the name, so a second header of the same name also closes the section:
        // repeated sections are not merged, the first one counts.
        if (span.header >= 0)
            return {span.header, i};
        if (same(*name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = lines.size();
    return span;
}

// The index of `key`'s line inside the span, or -1.
qsizetype find_key(const QStringList& lines, const Span& span, const QString& key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        // An index of 0 would be a line with nothing before its '=', and -1 a line without one;
        // neither has a key.
        if (equals > 0 && same(lines[i].left(equals).trimmed(), key))
            return i;
    }
    return -1;
}

// These characters would change how the written line reads back: a '=' moves the start of the
// value, a line break splits the line, and the key "[a" with the value "b]" would make the header
// "[a=b]".
void check_key(const QString& key)
{
    if (key.trimmed().isEmpty() || key.contains(u'=') || key.contains(u'\r') || key.contains(u'\n') ||
        key.trimmed().startsWith(u'['))
        throw TovixError(QStringLiteral("설정 이름이 올바르지 않습니다: %1").arg(key));
}

QString one_line(QString value)
{
    // The pair goes first, so that CR LF becomes one space and not two.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

}  // namespace

std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key)
{
    const QStringList lines = split_lines(text);
    const Span span = find_section(lines, section);
    if (span.header < 0)
        return std::nullopt;
    const qsizetype at = find_key(lines, span, key);
    if (at < 0)
        return std::nullopt;
    // The first '=' ends the key, so "a=b=c" gives "b=c"; spaces around the value are kept.
    return lines[at].mid(lines[at].indexOf(u'=') + 1);
}

QList<QPair<QString, QString>> entries(const QByteArray& text, const QString& section)
{
    const QStringList lines = split_lines(text);
    const Span span = find_section(lines, section);
    QList<QPair<QString, QString>> found;
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = lines[i].left(equals).trimmed();
        // Compared as find_key compares, so the entry kept for a repeated key is the one that
        // value() finds.
        if (std::none_of(found.begin(), found.end(), [&](const auto& entry) { return same(entry.first, key); }))
            found.append({key, lines[i].mid(equals + 1)});
    }
    return found;
}

QByteArray with_values(const QByteArray& text, const QString& section, const QList<QPair<QString, QString>>& keyValues)
{
    QStringList lines = split_lines(text);
    Span span = find_section(lines, section);
    if (span.header < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        // The new header is the last line and its section is still empty: after two old lines the
        // span is {2, 3}.
        span = {lines.size() - 1, lines.size()};
    }
    // Applied in order on the same list, so a key given twice ends with its later value. A bad key
    // throws before anything is returned.
    for (const auto& [key, value] : keyValues) {
        check_key(key);
        const QString line = key + QLatin1Char('=') + one_line(value);
        const qsizetype at = find_key(lines, span, key);
        if (at >= 0) {
            lines[at] = line;
            continue;
        }
        // After the section's last non-empty line, so a blank line before the next section stays.
        qsizetype insert = span.end;
        // Stops right below the header when the section holds nothing but blank lines.
        while (insert > span.header + 1 && lines[insert - 1].trimmed().isEmpty())
            --insert;
        lines.insert(insert, line);
        // Without this the next key would be searched and placed in a range one line too short.
        ++span.end;
    }
    return list_file::bytes(lines);
}

QByteArray without_key(const QByteArray& text, const QString& section, const QString& key)
{
    QStringList lines = split_lines(text);
    const Span span = find_section(lines, section);
    if (span.header < 0)
        return text;
    // With nothing to remove the caller gets its own bytes back, line ends and byte order mark
    // included.
    const qsizetype at = find_key(lines, span, key);
    if (at < 0)
        return text;
    lines.removeAt(at);
    return list_file::bytes(lines);
}

// Empty text, trailing letters as in "12a" and numbers beyond 32 bits all give nothing; spaces
// around the number are ignored.
std::optional<qint32> to_integer(const QString& value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

}  // namespace ini_text
