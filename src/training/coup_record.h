#pragma once

#include "game/odds.h"
#include "game/payout.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

// One coup as the coup log keeps it: appended once, at the announcement.
struct CoupRecord {
    qint32 shoe = 0;              // the shoe's number since the log began, 1 for the first
    qint32 coup = 0;              // the coup's number in its shoe, 1 for the first
    std::array<int, 3> player{};  // card1..card3 in dealing order, 0 for none
    std::array<int, 3> banker{};  // card4..card6
    int playerTotal = 0;
    int bankerTotal = 0;
    char result = 'T';  // 'P', 'B', 'S' (Banker with 6) or 'T'
    bool playerPair = false;
    bool bankerPair = false;
    bool picture = false;
    PerBox<qint32> bets;
    qint64 staked = 0;
    qint64 returned = 0;  // every box's return, stakes included
    qint32 bankrollAfter = 0;
    // The unseen cards by rank before the deal and the odds shown for the coup; none when the
    // cards seen in the shoe were not known (a game saved before the log existed).
    std::optional<RankCounts> unseen;
    std::optional<CoupOdds> odds;

    qint64 net() const { return returned - staked; }
};

// The coup log's text form, which is also the exported table: UTF-8, a header line, then one
// comma-separated line per coup, each ended by a line feed.
namespace coup_csv {

// The header line, line feed included.
const QByteArray& header();
// The header of the first version, before the hands as a player reads them were added at the
// end; its rows read as well.
const QByteArray& first_header();
QByteArray row(const CoupRecord& record);
// One line (without its line feed); nothing when it is not a row this program writes.
std::optional<CoupRecord> parse_row(QByteArrayView line);

}  // namespace coup_csv
