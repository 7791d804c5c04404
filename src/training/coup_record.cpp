/*
 * Writes a coup as one CSV line and reads it back, with the header texts for the two forms of the
 * file. make_header and row must produce the columns in the same order, and parse_row picks them
 * by fixed index, so a change of columns concerns all three. Reading is strict: a field that is
 * malformed or out of range rejects the whole line, and no partly filled record comes out.
 */
#include "training/coup_record.h"

#include "game/card_text.h"
#include "game/cards.h"

#include <QList>

#include <charconv>
#include <cmath>

namespace {
// The columns of the first version of the file, then the hands as a player reads them.
constexpr int kFirstColumns = 47;
// The first 47 are 10 for the coup, 7 bets, 3 money columns, 13 ranks, 7 probabilities and 7
// edges. The two hands follow at indexes 47 and 48.
constexpr int kColumns = kFirstColumns + 2;
// Three characters hold "10" and its terminator.
constexpr char kRankNames[kRanks][3] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
constexpr const char* kBoxNames[7] = {"player", "banker", "tie", "super6", "player_pair", "banker_pair", "picture"};
// The order must match outcome_list and the first seven figures that parse_row assigns; it differs
// from the order of the boxes.
constexpr const char* kOutcomeNames[7] = {"player",      "banker",      "banker6", "tie",
                                          "player_pair", "banker_pair", "picture"};

QByteArray make_header(bool withHands)
{
    QList<QByteArray> columns{"shoe",         "coup",   "player_cards", "banker_cards", "player_total",
                              "banker_total", "result", "player_pair",  "banker_pair",  "picture"};
    for (const char* box : kBoxNames)
        columns.append(QByteArray("bet_") + box);
    columns.append({"staked", "returned", "bankroll_after"});
    for (const char* rank : kRankNames)
        columns.append(QByteArray("unseen_") + rank);
    for (const char* outcome : kOutcomeNames)
        columns.append(QByteArray("p_") + outcome);
    for (const char* box : kBoxNames)
        columns.append(QByteArray("edge_") + box);
    if (withHands)
        columns.append({"player_hand", "banker_hand"});
    return columns.join(',') + '\n';
}

std::array<double, 7> outcome_list(const PerOutcome<double>& o)
{
    return {o.player, o.banker, o.banker6, o.tie, o.player_pair, o.banker_pair, o.picture};
}

// A 0 marks an empty place and is skipped, so {5, 18, 0} is written as "5 18".
QByteArray hand_codes(const std::array<int, 3>& cards)
{
    QList<QByteArray> codes;
    for (int code : cards)
        if (code != 0)
            codes.append(QByteArray::number(code));
    return codes.join(' ');
}

// Round-trip precision: the value read back is the value written.
QByteArray decimal(double value)
{
    return QByteArray::number(value, 'g', 17);
}

// The number must fill the field: "12 ", "+5" and an empty field give nothing, and so does a value
// too large for T.
template <class T>
std::optional<T> whole(QByteArrayView text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> real(QByteArrayView text)
{
    bool ok = false;
    const double value = QByteArray(text.data(), text.size()).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> flag(QByteArrayView text)
{
    if (text == "0" || text == "1")
        return text == "1";
    return std::nullopt;
}

// A hand: one to three card codes separated by single spaces.
std::optional<std::array<int, 3>> hand(QByteArrayView text)
{
    // Places start at 0, so a hand of two cards keeps 0 in the third.
    std::array<int, 3> cards{};
    std::size_t n = 0;
    qsizetype start = 0;
    // For "5 18" the start goes 0, 2, 5 and the loop ends past size 4. Equality is let in so that
    // an empty text or a trailing space yields an empty code, which whole() refuses.
    while (start <= text.size()) {
        qsizetype stop = text.indexOf(' ', start);
        if (stop < 0)
            stop = text.size();
        const auto code = whole<int>(text.sliced(start, stop - start));
        // The count is tested before the store below, so a fourth code is rejected and not written
        // past the array.
        if (!code || !is_card_code(*code) || n == cards.size())
            return std::nullopt;
        cards[n++] = *code;
        start = stop + 1;
    }
    // A single card is not enough: two codes are the least accepted.
    if (n < 2)
        return std::nullopt;
    return cards;
}
}  // namespace

namespace coup_csv {

const QByteArray& header()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QByteArray text = make_header(true);
    return text;
}

const QByteArray& first_header()
{
    static const QByteArray text = make_header(false);
    return text;
}

// Each row has all 49 columns: a missing composition or missing odds are written as empty fields,
// which keeps the indexes in parse_row right.
QByteArray row(const CoupRecord& r)
{
    QList<QByteArray> f{
        QByteArray::number(r.shoe), QByteArray::number(r.coup),        hand_codes(r.player),
        hand_codes(r.banker),       QByteArray::number(r.playerTotal), QByteArray::number(r.bankerTotal),
        QByteArray(1, r.result),    r.playerPair ? "1" : "0",          r.bankerPair ? "1" : "0",
        r.picture ? "1" : "0"};
    for (qint32 bet : r.bets.all())
        f.append(QByteArray::number(bet));
    f.append({QByteArray::number(r.staked), QByteArray::number(r.returned), QByteArray::number(r.bankrollAfter)});
    for (int i = 0; i < kRanks; ++i)
        f.append(r.unseen ? QByteArray::number((*r.unseen)[std::size_t(i)]) : QByteArray());
    // Without odds a zeroed array stands in, just to run the loop seven times and write seven
    // empty fields.
    for (double p : r.odds ? outcome_list(*r.odds) : std::array<double, 7>{})
        f.append(r.odds ? decimal(p) : QByteArray());
    for (double e : r.odds ? r.odds->edge.all() : std::array<double, 7>{})
        f.append(r.odds ? decimal(e) : QByteArray());
    f.append({hand_text(r.player).toUtf8(), hand_text(r.banker).toUtf8()});
    return f.join(',') + '\n';
}

// Takes the line without its line feed, which would otherwise stay on the last field and make it
// fail.
std::optional<CoupRecord> parse_row(QByteArrayView line)
{
    QList<QByteArrayView> f;
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = line.indexOf(',', start);
        // Adjacent commas give an empty field, so the field count is the number of commas plus
        // one.
        f.append(line.sliced(start, (comma < 0 ? line.size() : comma) - start));
        if (comma < 0)
            break;
        start = comma + 1;
    }
    // A row of the first version ends after the edges; the hands, when there, are the codes'
    // own reading and must agree with them.
    if (f.size() != kColumns && f.size() != kFirstColumns)
        return std::nullopt;

    CoupRecord r;
    const auto shoe = whole<qint32>(f[0]);
    const auto coup = whole<qint32>(f[1]);
    const auto player = hand(f[2]);
    const auto banker = hand(f[3]);
    const auto ptotal = whole<int>(f[4]);
    const auto btotal = whole<int>(f[5]);
    const auto pp = flag(f[7]);
    const auto bp = flag(f[8]);
    const auto pic = flag(f[9]);
    // The presence of each value is tested before it is dereferenced, and the size of f[6] before
    // its first character is read; keep that order.
    if (!shoe || !coup || *shoe < 1 || *coup < 1 || !player || !banker || !ptotal || !btotal || *ptotal < 0 ||
        *ptotal > 9 || *btotal < 0 || *btotal > 9 || f[6].size() != 1 || !QByteArrayView("PBST").contains(f[6][0]) ||
        !pp || !bp || !pic)
        return std::nullopt;
    r.shoe = *shoe;
    r.coup = *coup;
    r.player = *player;
    r.banker = *banker;
    r.playerTotal = *ptotal;
    r.bankerTotal = *btotal;
    r.result = f[6][0];
    r.playerPair = *pp;
    r.bankerPair = *bp;
    r.picture = *pic;

    std::array<qint32, 7> bets{};
    for (std::size_t i = 0; i < 7; ++i) {
        const auto bet = whole<qint32>(f[10 + qsizetype(i)]);
        if (!bet || *bet < 0)
            return std::nullopt;
        bets[i] = *bet;
    }
    r.bets = {bets[0], bets[1], bets[2], bets[3], bets[4], bets[5], bets[6]};
    const auto staked = whole<qint64>(f[17]);
    const auto returned = whole<qint64>(f[18]);
    const auto after = whole<qint32>(f[19]);
    if (!staked || !returned || !after || *staked < 0 || *returned < 0)
        return std::nullopt;
    r.staked = *staked;
    r.returned = *returned;
    r.bankrollAfter = *after;
    // The hands are not parsed but made again from the codes and compared, so a change in what
    // hand_text returns would make existing rows fail.
    if (f.size() == kColumns &&
        (f[kFirstColumns] != hand_text(r.player).toUtf8() || f[kFirstColumns + 1] != hand_text(r.banker).toUtf8()))
        return std::nullopt;

    // The composition and the odds are all there or all empty.
    bool empty = true;
    // Covers columns 20 to 46. One filled field is enough to require all of them, since the empty
    // ones then fail in the loops below.
    for (qsizetype i = 20; i < kFirstColumns; ++i)
        empty = empty && f[i].isEmpty();
    if (empty)
        return r;
    RankCounts unseen{};
    for (int i = 0; i < kRanks; ++i) {
        const auto count = whole<int>(f[20 + i]);
        // A deck has four cards of a rank, so a full shoe is the upper limit.
        if (!count || *count < 0 || *count > 4 * kDecksPerShoe)
            return std::nullopt;
        unseen[std::size_t(i)] = *count;
    }
    std::array<double, 14> figures{};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // The 13 ranks take columns 20 to 32, so figures 0 to 6 come from 33 to 39 and the edges,
        // figures 7 to 13, from 40 to 46.
        const auto value = real(f[33 + qsizetype(i)]);
        if (!value)
            return std::nullopt;
        figures[i] = *value;
    }
    CoupOdds odds;
    // The number of cards has no column of its own; it is the sum of the unseen counts.
    for (int c : unseen)
        odds.cards += c;
    odds.player = figures[0];
    odds.banker = figures[1];
    odds.banker6 = figures[2];
    odds.tie = figures[3];
    odds.player_pair = figures[4];
    odds.banker_pair = figures[5];
    odds.picture = figures[6];
    odds.edge = {figures[7], figures[8], figures[9], figures[10], figures[11], figures[12], figures[13]};
    r.unseen = unseen;
    r.odds = odds;
    return r;
}

}  // namespace coup_csv
