/*
 * Reads and edits one section of an ini file without caching anything: each call loads the text
 * afresh, so it sees what others have written since. The single-value writers all go through
 * writeAll, which reads the text, changes it in memory and replaces the file.
 */
#include "storage/ini_file.h"

#include "storage/file_io.h"
#include "storage/ini_text.h"

IniFile::IniFile(QString path, QString section) : path_(std::move(path)), section_(std::move(section)) {}

IniFile::IniFile(QString path, QString section, int mode)
    : path_(std::move(path)), section_(std::move(section)), mode_(mode)
{
}

QByteArray IniFile::text() const
{
    return file_io::read_file(path_, file_io::kIniLimit).value_or(QByteArray());
}

QString IniFile::readString(const QString& key, const QString& fallback) const
{
    return ini_text::value(text(), section_, key).value_or(fallback);
}

qint32 IniFile::readInteger(const QString& key, qint32 fallback) const
{
    const auto value = ini_text::value(text(), section_, key);
    if (!value)
        return fallback;
    return ini_text::to_integer(*value).value_or(fallback);
}

bool IniFile::readBool(const QString& key, bool fallback) const
{
    // The fallback passes through as 1 or 0, so text that is not a number yields it unchanged.
    return readInteger(key, fallback ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& key, const QString& value) const
{
    writeAll({{key, value}});
}

void IniFile::writeInteger(const QString& key, qint32 value) const
{
    writeAll({{key, QString::number(value)}});
}

void IniFile::writeBool(const QString& key, bool value) const
{
    writeAll({{key, value ? QStringLiteral("1") : QStringLiteral("0")}});
}

void IniFile::writeAll(const QList<QPair<QString, QString>>& keyValues) const
{
    // text() throws on an unreadable file before replace_file is reached, so that file is not
    // overwritten.
    file_io::replace_file(path_, ini_text::with_values(text(), section_, keyValues), mode_);
}

void IniFile::deleteKey(const QString& key) const
{
    const QByteArray before = text();
    const QByteArray after = ini_text::without_key(before, section_, key);
    // Unchanged text skips the rewrite and its flush to disk.
    if (after != before)
        file_io::replace_file(path_, after, mode_);
}
