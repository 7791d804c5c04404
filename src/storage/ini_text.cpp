#include "storage/ini_text.h"

#include "app/errors.h"

#include <QStringList>

namespace ini_text {
namespace {

QStringList split_lines(const QByteArray& text)
{
    QString whole = QString::fromUtf8(text);
    if (whole.startsWith(QChar(0xFEFF)))
        whole.remove(0, 1);
    QStringList lines = whole.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

QByteArray join_lines(const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    return text;
}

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

Span find_section(const QStringList& lines, const QString& section)
{
    Span span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = section_name(lines[i]);
        if (!name)
            continue;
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
        if (equals > 0 && same(lines[i].left(equals).trimmed(), key))
            return i;
    }
    return -1;
}

void check_key(const QString& key)
{
    if (key.trimmed().isEmpty() || key.contains(u'=') || key.contains(u'\r') || key.contains(u'\n') ||
        key.trimmed().startsWith(u'['))
        throw TovixError(QStringLiteral("설정 이름이 올바르지 않습니다: %1").arg(key));
}

QString one_line(QString value)
{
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
    return lines[at].mid(lines[at].indexOf(u'=') + 1);
}

QByteArray with_values(const QByteArray& text, const QString& section,
                       const QList<QPair<QString, QString>>& keyValues)
{
    QStringList lines = split_lines(text);
    Span span = find_section(lines, section);
    if (span.header < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        span = {lines.size() - 1, lines.size()};
    }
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
        while (insert > span.header + 1 && lines[insert - 1].trimmed().isEmpty())
            --insert;
        lines.insert(insert, line);
        ++span.end;
    }
    return join_lines(lines);
}

QByteArray without_key(const QByteArray& text, const QString& section, const QString& key)
{
    QStringList lines = split_lines(text);
    const Span span = find_section(lines, section);
    if (span.header < 0)
        return text;
    const qsizetype at = find_key(lines, span, key);
    if (at < 0)
        return text;
    lines.removeAt(at);
    return join_lines(lines);
}

std::optional<qint32> to_integer(const QString& value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

}  // namespace ini_text
