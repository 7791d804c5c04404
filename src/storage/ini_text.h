#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The text of an ini file: "[section]" lines followed by key=value lines. Sections and keys
// match without regard to case, as the files' first readers did; values run to the end of the
// line. Reads accept CR LF and LF line ends; writes use CR LF.
namespace ini_text {

// The value of `key` in `section`, or nothing when either is missing.
std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key);

// Every key and value of `section`, in the file's order (the first of a repeated key).
QList<QPair<QString, QString>> entries(const QByteArray& text, const QString& section);

// `text` with each key of `keyValues` set in `section` (added when missing, the section too);
// every other line is kept. A line break in a value is stored as a space.
QByteArray with_values(const QByteArray& text, const QString& section, const QList<QPair<QString, QString>>& keyValues);

// `text` without `key` in `section`.
QByteArray without_key(const QByteArray& text, const QString& section, const QString& key);

// A whole number written in decimal, or nothing.
std::optional<qint32> to_integer(const QString& value);

}  // namespace ini_text
