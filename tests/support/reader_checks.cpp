/*
 * Each check feeds arbitrary bytes to one reader, writes the result back through the matching
 * writer and reads it again. A broken promise goes through `require`, which prints it and aborts,
 * so it counts as a crash for a fuzzer and works without a test framework.
 */
#include "reader_checks.h"

#include "base/errors.h"
#include "storage/bmp_picture.h"
#include "storage/ini_text.h"
#include "storage/list_file.h"

#include <cstdio>
#include <cstdlib>

namespace {
void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "reader check failed: %s\n", what);
        std::abort();
    }
}
}  // namespace

void check_ini_reader(const QByteArray& data)
{
    const QString section = QStringLiteral("dxgets1");
    // The numbers are dropped; converting every value only has to survive whatever text the input
    // holds.
    for (const auto& [key, value] : ini_text::entries(data, section))
        ini_text::to_integer(value);
    // Non-ASCII letters, spaces and an equals sign inside the value test both the encoding and the
    // split between key and value.
    const QString id = QStringLiteral("새 값 = 1");
    const QByteArray updated = ini_text::with_values(
        data, section, {{QStringLiteral("id"), id}, {QStringLiteral("spinedit6"), QStringLiteral("30")}});
    require(ini_text::value(updated, section, QStringLiteral("id")) == id, "a written value reads back");
    require(
        ini_text::to_integer(ini_text::value(updated, section, QStringLiteral("spinedit6")).value_or(QString())) == 30,
        "a written number reads back");
    // Writing again changes nothing more.
    require(ini_text::with_values(updated, section, {{QStringLiteral("id"), id}}) == updated, "a rewrite is stable");
}

void check_list_reader(const QByteArray& data)
{
    const QStringList read = list_file::parse(data);
    const QStringList once = list_file::parse(list_file::bytes(read));
    // Only the length is compared after the first round, which leaves room for an entry's text to
    // change when written. From the second round on the entries must be identical.
    require(once.size() == read.size(), "a list keeps its length when written back");
    require(list_file::parse(list_file::bytes(once)) == once, "a written list reads back");
}

void check_bmp_reader(const QByteArray& data)
{
    QImage picture;
    try {
        picture = bmp_picture::parse(data, QStringLiteral("fuzz.bmp"));
    } catch (const TovixError&) {
        // Refusing the input with a TovixError is a valid outcome; any other exception escapes and
        // fails the run.
        return;
    }
    require(data.isEmpty() == picture.isNull(), "only an empty file is an empty picture");
    if (picture.isNull())
        return;
    require(picture.width() <= bmp_picture::kMaxSide && picture.height() <= bmp_picture::kMaxSide, "size limit");
    const QImage again = bmp_picture::parse(bmp_picture::bytes(picture), QStringLiteral("again.bmp"));
    // Compares the dimensions only, not the pixels.
    require(again.size() == picture.size(), "a written picture reads back");
}
