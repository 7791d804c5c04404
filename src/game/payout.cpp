/*
 * Settles one coup in whole coins. The totals give a result letter, each hand's first two cards a
 * pair flag and the Banker's third card the picture flag; these then choose which stakes are
 * turned into returns. A return includes the stake, so a tie hands the Player and Banker stakes
 * back unchanged.
 */
#include "game/payout.h"

#include "contract.h"

#include <charconv>
#include <cstring>

namespace {

struct DecimalText {
    char text[16];
    int length;
};

DecimalText decimal_text(int code)
{
    DecimalText d{};
    // to_chars writes no terminator, so the length must travel with the text.
    d.length = static_cast<int>(std::to_chars(d.text, d.text + sizeof d.text, code).ptr - d.text);
    return d;
}

char result_letter(int ptotal, int btotal)
{
    if (btotal == ptotal)
        return 'T';
    if (btotal > ptotal)
        return btotal == 6 ? 'S' : 'B';
    return 'P';
}

}  // namespace

// Codes of two or three digits pair when they have the same length and last digit: 112 and 212
// pair, 12 and 112 do not.
bool codes_pair(int first, int second)
{
    // Two- and three-digit codes (every card) without writing their texts.
    if (first >= 10 && first <= 999 && second >= 10 && second <= 999)
        return (first >= 100) == (second >= 100) && first % 10 == second % 10;
    const DecimalText a = decimal_text(first);
    const DecimalText b = decimal_text(second);
    if (a.length == 3 && b.length == 3)
        return a.text[2] == b.text[2];
    if (a.length == 2 && b.length == 2)
        return a.text[1] == b.text[1];
    // Codes of other lengths must match in full, so 7 pairs with 7 but not with 8.
    return a.length == b.length && std::memcmp(a.text, b.text, static_cast<std::size_t>(a.length)) == 0;
}

CoupCards coup_cards(const Coup& coup)
{
    CoupCards c;
    c.ptotal = coup.ptotal;
    c.btotal = coup.btotal;
    c.card1 = coup.cards[0];
    c.card2 = coup.cards[1];
    c.card4 = coup.cards[3];
    c.card5 = coup.cards[4];
    c.card6 = coup.cards[5];
    return c;
}

CoupReturns coup_returns(const CoupCards& cards, const Bets& bets)
{
    CoupReturns r;
    r.letter = result_letter(cards.ptotal, cards.btotal);
    r.playerPair = codes_pair(cards.card1, cards.card2);
    r.bankerPair = codes_pair(cards.card4, cards.card5);
    // A coup without this card carries 0 here and so has no picture.
    r.picture = cards.card6 > 99;

    using namespace tovix_contract;
    const qint64 player = bets.player, banker = bets.banker;
    switch (r.letter) {
    case 'P': r.player = kMainReturn * player; break;
    case 'B': r.banker = kMainReturn * banker; break;
    case 'S':
        // Half the stake is rounded down: 1001 returns 1501.
        r.banker = banker + banker / 2;
        r.super6 = kSuper6Return * qint64{bets.super6};
        break;
    case 'T':
        r.player = player;
        r.banker = banker;
        r.tie = kTieReturn * qint64{bets.tie};
        break;
    }
    // Pairs and the picture are settled outside the switch because they pay whatever the letter
    // is.
    if (r.playerPair)
        r.playerPairReturn = kPairReturn * qint64{bets.player_pair};
    if (r.bankerPair)
        r.bankerPairReturn = kPairReturn * qint64{bets.banker_pair};
    if (r.picture)
        r.pictureReturn = kPictureReturn * qint64{bets.picture};
    return r;
}

qint64 largest_return(const Bets& bets)
{
    return tovix_contract::largest_return(
        {bets.player, bets.banker, bets.tie, bets.super6, bets.player_pair, bets.banker_pair, bets.picture});
}
