/*
 * Converts between a list of strings and the bytes of a text file, one item a line. The file calls
 * load or replace the whole file through file_io and leave the conversion to parse and bytes.
 */
#include "storage/list_file.h"

#include "storage/file_io.h"

namespace list_file {

QStringList parse(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringList items = QString::fromUtf8(bytes).split(u'\n');
    // The last line's end closes it; it does not start another item.
    if (items.last().isEmpty())
        items.removeLast();
    // Splitting at LF leaves the CR of a CR LF end on its item: "a\r\nb\n" arrives here as "a\r"
    // and "b".
    for (QString& item : items)
        if (item.endsWith(u'\r'))
            item.chop(1);
    return items;
}

QByteArray bytes(const QStringList& items)
{
    QByteArray text;
    for (QString item : items) {
        item.replace(u'\r', u' ');
        item.replace(u'\n', u' ');
        text += item.toUtf8();
        text += "\r\n";
    }
    return text;
}

std::optional<QStringList> read(const QString& path)
{
    const auto contents = file_io::read_file(path, file_io::kListLimit);
    if (!contents)
        return std::nullopt;
    return parse(*contents);
}

void write(const QString& path, const QStringList& items)
{
    file_io::replace_file(path, bytes(items));
}

}  // namespace list_file
