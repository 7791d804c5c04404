#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Pictures as Windows bitmap (BMP) files. An empty picture is a file of length 0, and a file
// of length 0 is an empty picture.
namespace bmp_picture {

// The largest picture a file may declare, in pixels a side.
constexpr int kMaxSide = 8192;

// Decodes a BMP file's bytes; throws TovixError in Korean, naming `name`, when they are not a
// bitmap or declare a picture larger than kMaxSide a side.
QImage parse(const QByteArray& bytes, const QString& name);
QByteArray bytes(const QImage& picture);

// The picture in `path`, or nothing when the file does not exist.
std::optional<QImage> read(const QString& path);

}  // namespace bmp_picture
