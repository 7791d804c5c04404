#include "storage/bmp_picture.h"

#include "app/errors.h"
#include "storage/file_io.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace bmp_picture {
namespace {

[[noreturn]] void not_a_bitmap(const QString& name)
{
    throw TovixError(QStringLiteral("그림 파일이 손상되었습니다: %1").arg(name));
}

qint32 little_endian(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return static_cast<qint32>(value);
}

// Checks the headers' own claims before the decoder sizes anything from them.
void check_header(const QByteArray& bytes, const QString& name)
{
    constexpr qsizetype kFileHeader = 14;
    if (bytes.size() < kFileHeader + 12 || !bytes.startsWith("BM"))
        not_a_bitmap(name);
    const qint32 infoSize = little_endian(bytes, kFileHeader);
    if (infoSize < 40 || bytes.size() < kFileHeader + infoSize)
        not_a_bitmap(name);
    const qint64 width = little_endian(bytes, kFileHeader + 4);
    const qint64 height = little_endian(bytes, kFileHeader + 8);
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        not_a_bitmap(name);
}

}  // namespace

QImage parse(const QByteArray& bytes, const QString& name)
{
    if (bytes.isEmpty())
        return {};
    check_header(bytes, name);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setAutoDetectImageFormat(false);
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        not_a_bitmap(name);
    return picture;
}

QByteArray bytes(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        throw TovixError(QStringLiteral("그림을 저장할 수 없습니다."));
    return data;
}

std::optional<QImage> read(const QString& path)
{
    const auto contents = file_io::read_file(path, file_io::kPictureLimit);
    if (!contents)
        return std::nullopt;
    return parse(*contents, QFileInfo(path).fileName());
}

}  // namespace bmp_picture
