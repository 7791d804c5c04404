/*
 * Paints the table's pictures in rows on one sheet and saves it as a PNG below the folder named by
 * TOVIX_SOURCE_DIR. No pixels are compared: the test passes once the folder exists and the file is
 * written. The rows share the cursor `y`, which grows by each row's height plus a gap;
 * paint_side_sizes takes it and hands back the next free position.
 */
#include "assets/artwork.h"
#include "table_fixture.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
constexpr int kGap = 8;
constexpr int kSideWidth = 449;
constexpr int kSheetWidth = 3 * (kSideWidth + kGap) + kGap;

// A side felt with three cards where the table lays them: from 49% of the height, centred.
QImage side_with_cards(QImage felt, int firstCode)
{
    // The felt arrives by value, and QImage copies its data on the first write, so the cards do
    // not end up on the felt that artwork shares between callers.
    QPainter painter(&felt);
    const int top = felt.height() * 49 / 100;
    // Three cards and two spaces take 3 * 84 + 2 * 14 = 280 pixels, which on a 449 wide felt
    // leaves 84 on the left.
    const int left = (felt.width() - (3 * 84 + 2 * 14)) / 2;
    // A firstCode of 0 lays three backs; otherwise the codes run on, so 31 gives 31, 32 and 33.
    for (int i = 0; i < 3; ++i)
        painter.drawImage(left + i * (84 + 14), top,
                          firstCode == 0 ? artwork::card_back() : artwork::card_face(firstCode + i));
    return felt;
}

// The side felts at the table's heights: the designed window, full HD, and a narrow screen
// without the bottom region; each column stacks two felts as high as the tallest.
int paint_side_sizes(QPainter& painter, int y)
{
    const int columns[] = {kGap, kGap + kSideWidth + kGap, kGap + 2 * (kSideWidth + kGap)};
    painter.drawImage(columns[0], y, side_with_cards(artwork::player_felt({kSideWidth, 288}), 31));
    painter.drawImage(columns[0], y + 288 + kGap, side_with_cards(artwork::banker_felt({kSideWidth, 410}), 0));
    painter.drawImage(columns[1], y, side_with_cards(artwork::player_felt({kSideWidth, 410}), 21));
    painter.drawImage(columns[1], y + 410 + kGap, side_with_cards(artwork::banker_felt({kSideWidth, 288}), 0));
    painter.drawImage(columns[2], y, side_with_cards(artwork::player_felt({kSideWidth, 710}), 41));
    // The first two columns end at 288 + 8 + 410 = 706, so the single felt of 710 decides where
    // the next row starts.
    return y + 710 + kGap;
}

// Every picture of the table on one sheet, for a person to look at.
QImage contact_sheet()
{
    // The height is the sum of the rows below: 8 + 4 * 120 for the cards, then 120, 128, 256, 718
    // and 268. A row added or resized has to change it too, or the bottom is cut off.
    QImage sheet(kSheetWidth, 1978, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(52, 58, 64));
    QPainter painter(&sheet);
    int y = kGap;
    for (int suit = 1; suit <= 4; ++suit) {
        int x = kGap;
        for (int rank = 1; rank <= 13; ++rank) {
            // For suit 3, rank 5 gives 35, rank 10 gives 30, and ranks 11 to 13 give 301 to 303.
            const int code = rank <= 9 ? suit * 10 + rank : rank == 10 ? suit * 10 : suit * 100 + rank - 10;
            painter.drawImage(x, y, artwork::card_face(code));
            x += 84 + kGap;
        }
        y += 112 + kGap;
    }

    int x = kGap;
    painter.drawImage(x, y, artwork::card_back());
    x += 84 + kGap;
    // Walks the enum by number, so a symbol placed after Image23 would be missing from the sheet
    // until this bound moves.
    for (int i = 0; i <= static_cast<int>(artwork::Symbol::Image23); ++i) {
        const QImage symbol = artwork::road_symbol(static_cast<artwork::Symbol>(i));
        painter.drawImage(x, y, symbol);
        painter.drawImage(QRect(x + 4, y + 36, 20, 20), symbol);
        painter.drawImage(QRect(x + 7, y + 60, 15, 15), symbol);
        x += 30 + kGap;
    }
    for (int value : {1'000, 10'000, 100'000, 1'000'000, 10'000'000}) {
        painter.drawImage(x, y, artwork::chip(value, 64));
        painter.drawImage(x + 16, y + 70, artwork::chip(value, 32));
        x += 64 + kGap;
    }
    y += 112 + kGap;

    x = kGap;
    for (int level = 1; level <= 10; ++level) {
        painter.drawImage(x, y, artwork::grade_badge(level));
        painter.drawImage(QRect(x, y + 44, 104, 76), artwork::grade_badge(level));
        x += 104 + kGap;
    }
    y += 120 + kGap;

    painter.drawImage(kGap, y, artwork::player_felt({449, 248}));
    painter.drawImage(kGap + 449 + kGap, y, artwork::banker_felt({448, 248}));
    for (int i = 0; i < 3; ++i) {
        // Yields the codes 31, 203 and 303 for i = 0, 1 and 2.
        painter.drawImage(kGap + 60 + i * 112, y + 124, artwork::card_face(i == 0 ? 31 : 203 + i * 100 - 100));
        painter.drawImage(kGap + 449 + kGap + 60 + i * 112, y + 124, artwork::card_back());
    }
    y += 248 + kGap;

    y = paint_side_sizes(painter, y);

    painter.drawImage(kGap, y, artwork::burn_felt({560, 260}));
    painter.drawImage(kGap + 560 + kGap, y, artwork::cut_picture({300, 160}));
    return sheet;
}

TEST(ArtworkContactSheet, WritesEveryPictureOnOneSheet)
{
    ensure_qt_app();
    const QByteArray source = qgetenv("TOVIX_SOURCE_DIR");
    if (source.isEmpty())
        GTEST_SKIP() << "TOVIX_SOURCE_DIR is not set";
    const QString folder = QString::fromLocal8Bit(source) + QStringLiteral("/build/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(contact_sheet().save(folder + QStringLiteral("/artwork.png")));
}
}  // namespace
