/*
 * Converts pictures to BMP bytes and back. On the way in, read loads a file under a size limit and
 * passes its contents to parse, which checks the headers before Qt's decoder runs. On the way out,
 * bytes sends pictures with an alpha channel to a hand-written 32-bit layout and leaves the others
 * to Qt's writer. Nothing is kept between calls, and damaged input ends in a TovixError.
 */
#include "storage/bmp_picture.h"

#include "base/errors.h"
#include "base/logging.h"
#include "storage/file_io.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace bmp_picture {
namespace {

constexpr quint32 kFileHeader = 14;

[[noreturn]] void not_a_bitmap(const QString& name)
{
    qCInfo(logs::storage) << "damaged picture" << name;
    throw TovixError(QStringLiteral("그림 파일이 손상되었습니다: %1").arg(name));
}

// Goes from the highest byte down, so 36 04 00 00 gives 0x436, or 1078. The sign appears only in
// the final cast, which is how a negative height comes through. The caller must make sure that
// four bytes exist from `at` on.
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
    // These 26 bytes cover the header size, width and height, so the reads below stay inside the
    // array.
    if (bytes.size() < kFileHeader + 12 || !bytes.startsWith("BM"))
        not_a_bitmap(name);
    const qint32 infoSize = little_endian(bytes, kFileHeader);
    // Also refuses a negative size and the old 12-byte header, whose sides are 16-bit and would be
    // misread below.
    if (infoSize < 40 || bytes.size() < kFileHeader + infoSize)
        not_a_bitmap(name);
    const qint64 width = little_endian(bytes, kFileHeader + 4);
    const qint64 height = little_endian(bytes, kFileHeader + 8);
    // A negative height marks rows stored top-down, so it is accepted down to -kMaxSide.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        not_a_bitmap(name);
}

void put_le(QByteArray& out, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 32-bit bitmap with a version 4 header and an alpha mask: the writer of the image library
// drops transparency, which turned the clear corners of cards and symbols black on restore.
QByteArray with_alpha(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    constexpr quint32 kInfoSize = 108;
    // Four bytes a pixel need no row padding: a 2 by 3 picture takes 24 bytes, in a file of 14 +
    // 108 + 24 = 146.
    const quint32 pixelBytes = quint32(argb.width()) * quint32(argb.height()) * 4;
    QByteArray out;
    out.reserve(qsizetype(kFileHeader + kInfoSize + pixelBytes));
    out.append("BM");
    put_le(out, kFileHeader + kInfoSize + pixelBytes, 4);
    put_le(out, 0, 4);
    put_le(out, kFileHeader + kInfoSize, 4);
    put_le(out, kInfoSize, 4);
    put_le(out, quint32(argb.width()), 4);
    put_le(out, quint32(argb.height()), 4);  // bottom-up rows
    put_le(out, 1, 2);                       // planes
    put_le(out, 32, 2);                      // bits per pixel
    put_le(out, 3, 4);                       // BI_BITFIELDS
    put_le(out, pixelBytes, 4);
    put_le(out, 2835, 4);  // 72 dpi
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // Red, green, blue, alpha; they match the layout of QRgb, so pixels are written below without
    // rearranging.
    for (const quint32 mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u})
        put_le(out, mask, 4);
    put_le(out, 0x73524742, 4);        // "sRGB"
    out.append(QByteArray(48, '\0'));  // endpoints and gamma, unused with sRGB
    for (int y = argb.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            put_le(out, row[x], 4);
    }
    return out;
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
    // With detection off, only the BMP decoder is tried.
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
    if (picture.hasAlphaChannel())
        return with_alpha(picture);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        throw TovixError(QStringLiteral("그림을 저장할 수 없습니다."));
    return data;
}

// A missing file gives nullopt but an empty one gives a null picture, so a caller can tell them
// apart.
std::optional<QImage> read(const QString& path)
{
    const auto contents = file_io::read_file(path, file_io::kPictureLimit);
    if (!contents)
        return std::nullopt;
    return parse(*contents, QFileInfo(path).fileName());
}

}  // namespace bmp_picture
