#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// List files: one item a line in list order, UTF-8, lines ended by CR LF. Reads accept CR LF
// and LF; bytes that are not UTF-8 read as replacement characters.
namespace list_file {

QStringList parse(const QByteArray& bytes);
// A line break inside an item would split it in two on reading; it is written as a space.
QByteArray bytes(const QStringList& items);

// The list in `path`, or nothing when the file does not exist; throws TovixError in Korean
// when it cannot be read or is larger than a list file can be.
std::optional<QStringList> read(const QString& path);
// Replaces the file at `path` with the list; throws TovixError in Korean when it cannot.
void write(const QString& path, const QStringList& items);

}  // namespace list_file
