/*
 * Holds the rules for dealing from a shoe: building and cutting it, planning a coup or a recharge,
 * and writing the texts that answer a client or store a record. A shoe is shuffled and committed
 * to by a hash first, then cut, then dealt coup by coup, and its order may be revealed once it is
 * spent or replaced. The planning functions leave their inputs alone and return either a refusal
 * or the complete new state, which the caller has to put into effect.
 */
#include "dealing.h"

#include "game/burn.h"
#include "game/cards.h"
#include "game/coup.h"
#include "game/payout.h"
#include "game/shoe_shuffle.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <memory>

namespace tovix_service {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a closing zero byte, so 32 bytes need room for 65 characters;
    // pop_back then leaves 64.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

std::string line(const char* key, const std::string& value)
{
    return std::string(key) + "=" + value + "\n";
}

std::string line(const char* key, std::int64_t value)
{
    return line(key, std::to_string(value));
}

template <std::size_t N, class T>
std::string joined(const std::array<T, N>& values)
{
    std::string out;
    for (const T& value : values) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(value);
    }
    return out;
}

// Reads back what joined writes: exactly N numbers with one blank between them. On false, values
// may already be partly overwritten.
template <std::size_t N, class T>
bool split(const std::string& text, std::array<T, N>& values)
{
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < N; ++i) {
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc())
            return false;
        at = next;
        // For N = 3, "1 2" fails because the text ends after the second number; a surplus "1 2 3
        // 4" passes here and fails at the final comparison with the end.
        if (i + 1 < N && (at == end || *at++ != ' '))
            return false;
    }
    return at == end;
}

}  // namespace

CoupTexts coup_texts(const CoupRecord& coup)
{
    return {joined(coup.cards), joined(coup.bets), joined(coup.returns)};
}

// Stops at the first text that doesn't fit, so after false the coup may hold a mix of old and new
// values and shouldn't be used.
bool read_coup_texts(CoupRecord& coup, const CoupTexts& texts)
{
    return split(texts.cards, coup.cards) && split(texts.bets, coup.bets) && split(texts.returns, coup.returns);
}

// The cut doesn't move any codes; it only shifts where place 0 lies, wrapping at the end. In an
// order of 100 codes with a start of 90, place 15 reads index 5.
int ShoeRecord::card(int place) const
{
    const int size = int(order.size());
    const int start = cut * size / kCutPositions;
    return order[std::size_t((start + place) % size)];
}

std::string codes_text(const std::vector<int>& codes)
{
    std::string out;
    out.reserve(codes.size() * 4);
    for (int code : codes) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(code);
    }
    return out;
}

// Takes only the exact form codes_text writes; an empty text gives an empty list.
std::optional<std::vector<int>> parse_codes(std::string_view text)
{
    // Read for every coup dealt: digits by hand, into room for the most codes the text can hold.
    std::vector<int> codes;
    // The shortest code takes one digit and a blank: "1 2 3" has 5 characters, and 5 / 2 + 1 gives
    // room for 3.
    codes.reserve(text.size() / 2 + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t first = at;
        int code = 0;
        // The limit of four digits keeps code from overflowing on long input; a fifth digit is
        // then refused below, where a blank is expected.
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 4; ++at)
            code = code * 10 + (text[at] - '0');
        if (at == first || !is_card_code(code))
            return std::nullopt;
        codes.push_back(code);
        // A blank must be followed by another code, so "12 " is refused as well as "12,13".
        if (at < text.size() && (text[at++] != ' ' || at == text.size()))
            return std::nullopt;
    }
    return codes;
}

// The hashed text is the salt, a newline, the codes and a newline. Anyone who checks a revealed
// shoe must rebuild it byte for byte, so its form can't change without breaking earlier
// commitments. The cut isn't part of it, as it comes later.
std::string shoe_commitment(const std::string& saltHex, const std::vector<int>& order)
{
    const std::string text = saltHex + "\n" + codes_text(order) + "\n";
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return hex(digest, sizeof digest);
}

SystemIndices::~SystemIndices()
{
    // Wipes the unused random numbers too; a plain memset just before destruction could be
    // optimised away.
    sodium_memzero(block_.data(), sizeof block_);
}

std::uint32_t SystemIndices::below(std::uint32_t n)
{
    // This is 2^32 mod n, and n must not be 0. Draws below it are repeated so that each remainder
    // is equally likely: for n = 6 it is 4, and the 4294967292 values left divide evenly by 6.
    const std::uint32_t threshold = (1u + ~n) % n;
    for (;;)
        if (const std::uint32_t x = next(); x >= threshold)
            return x % n;
}

std::uint32_t SystemIndices::next()
{
    if (at_ == block_.size()) {
        randombytes_buf(block_.data(), sizeof block_);
        at_ = 0;
    }
    return block_[at_++];
}

ShoeRecord build_shoe(std::int64_t number, std::int64_t now)
{
    const auto shuffle = std::make_unique<ShoeShuffle>();
    const auto& deck = master_deck();
    ShoeRecord shoe;
    shoe.number = number;
    shoe.createdAt = now;
    shoe.order.reserve(kShoeSize);
    SystemIndices indices;
    // The shuffle yields positions in the whole shoe; the remainder maps the same position of each
    // deck to the same card.
    for (std::uint16_t index : shuffle->order(kShoeSize, [&](std::uint32_t n) { return indices.below(n); }))
        shoe.order.push_back(deck[index % kDeckSize]);
    unsigned char salt[32];
    randombytes_buf(salt, sizeof salt);
    shoe.salt = hex(salt, sizeof salt);
    shoe.commitment = shoe_commitment(shoe.salt, shoe.order);
    return shoe;
}

void cut_shoe(ShoeRecord& shoe, int cut)
{
    // Must be set before card(0) is asked for, since the cut decides which card comes first.
    shoe.cut = cut;
    // Skips the first card and the burnt ones: with 5 burnt, places 0 to 5 are gone and dealing
    // starts at 6.
    shoe.next = burn_count(shoe.card(0)) + 1;
    // Takes 1 to 9 cards off the end at random, so 100 codes leave 91 to 99 usable.
    shoe.usable = int(shoe.order.size()) - int(randombytes_uniform(9)) - 1;
}

// Worked out again from the cut instead of stored, by the same burn_count as in cut_shoe, so the
// cards listed are those that next skips.
CutCards cut_cards(const ShoeRecord& shoe)
{
    CutCards cards;
    cards.first = shoe.card(0);
    const int burnt = burn_count(cards.first);
    for (int place = 1; place <= burnt; ++place)
        cards.burnt.push_back(shoe.card(place));
    return cards;
}

std::optional<CoupBets> parse_bets(const std::array<std::string, 7>& texts)
{
    CoupBets bets{};
    for (std::size_t box = 0; box < texts.size(); ++box) {
        const auto value = parse_coins(texts[box]);
        if (!value)
            return std::nullopt;
        bets[box] = *value;
    }
    return bets;
}

namespace {

// Each box empty or from the minimum bet to its limit: Player and Banker `maxbet`, the others
// `maxbet2`.
bool within_limits(const CoupBets& bets, const TableLimits& limits)
{
    for (std::size_t box = 0; box < bets.size(); ++box) {
        const std::int64_t limit = box < 2 ? limits.maxbet : limits.maxbet2;
        if (bets[box] != 0 && (bets[box] < limits.minbet || bets[box] > limit))
            return false;
    }
    return true;
}

CoupPlan refused(Refusal refusal)
{
    CoupPlan plan;
    plan.refusal = refusal;
    return plan;
}

}  // namespace

CoupPlan plan_coup(const Balances& before, const std::optional<ShoeRecord>& current,
                   const std::optional<CoupRecord>& stored, std::int64_t shoe, std::int64_t coup, const CoupBets& bets,
                   const TableLimits& limits, std::int64_t now)
{
    // A retry after a lost answer gets the same answer; other bets cannot change a dealt coup.
    if (stored) {
        // This comes before the other checks because the shoe and balance have moved on since the
        // coup was dealt, and a true retry would fail them.
        if (stored->bets != bets)
            return refused(Refusal::coup_changed);
        CoupPlan plan;
        plan.repeat = true;
        plan.record = *stored;
        return plan;
    }
    if (!current || current->number != shoe || !current->isCut() || current->left() < kEndOfShoe)
        return refused(Refusal::shoe_state);
    // After 3 coups only number 4 is accepted, so none is skipped or dealt twice.
    if (coup != current->coups + 1)
        return refused(Refusal::coup_number);
    if (!within_limits(bets, limits))
        return refused(Refusal::bet_limits);
    std::int64_t staked = 0;
    for (std::int64_t bet : bets)
        staked += bet;
    if (staked > before.game)
        return refused(Refusal::short_of_coins);
    const tovix_contract::BoxStakes stakes{bets[0], bets[1], bets[2], bets[3], bets[4], bets[5], bets[6]};
    // Uses the largest possible return and runs before any card is drawn, so the refusal doesn't
    // depend on the cards.
    if (before.game - staked + tovix_contract::largest_return(stakes) > kMaxCoins)
        return refused(Refusal::bankroll_full);

    CoupPlan plan;
    // Dealing advances this copy, and current stays as it was until the caller stores the plan.
    plan.shoeAfter = *current;
    ShoeRecord& dealing = plan.shoeAfter;
    Coup dealt;
    deal_coup([&] { return dealing.card(dealing.next++); }, dealt);
    ++dealing.coups;
    const Bets tableBets{qint32(bets[0]), qint32(bets[1]), qint32(bets[2]), qint32(bets[3]),
                         qint32(bets[4]), qint32(bets[5]), qint32(bets[6])};
    const CoupReturns returns = coup_returns(coup_cards(dealt), tableBets);

    CoupRecord& record = plan.record;
    record.shoe = shoe;
    record.coup = int(coup);
    record.cards = dealt.cards;
    record.bets = bets;
    const auto boxes = returns.boxes().all();
    std::copy(boxes.begin(), boxes.end(), record.returns.begin());
    // With 10000 coins, 1000 staked and 2000 returned, the bankroll is 11000.
    record.bankroll = before.game - staked + returns.total();
    record.left = dealing.left();
    record.at = now;
    plan.after = before;
    plan.after.game = record.bankroll;
    // The cap at 2^62 leaves room below the limit of int64 for the next addition.
    plan.after.staked = std::min(before.staked + staked, std::int64_t{1} << 62);
    return plan;
}

RechargePlan plan_recharge(const Balances& before, std::int64_t lastRecharge, const TableLimits& limits,
                           std::int64_t intervalSeconds, std::int64_t now)
{
    RechargePlan plan{Refusal::none, before};
    // A recharge needs an empty wallet and fewer game coins than the amount, and it sets the
    // balance rather than adding: 300 coins become 1000000, not 1000300. An amount below 1 turns
    // recharges off.
    if (limits.recharge < 1 || before.game >= limits.recharge || before.wallet != 0)
        plan.refusal = Refusal::recharge_refused;
    else if (lastRecharge > 0 && now - lastRecharge < intervalSeconds)
        plan.refusal = Refusal::recharge_too_soon;
    else
        plan.after.game = limits.recharge;
    return plan;
}

// The order would give away the cards still to come, so the shoe must have been followed by a
// newer one or be cut and too short for another coup.
bool may_reveal(const ShoeRecord& shoe, std::int64_t newestNumber)
{
    return shoe.number < newestNumber || (shoe.isCut() && shoe.left() < kEndOfShoe);
}

std::string new_shoe_answer(const ShoeRecord& shoe)
{
    return "ok\n" + line("shoe", shoe.number) + line("commit", shoe.commitment) +
           line("cards", std::int64_t(shoe.order.size()));
}

std::string cut_answer(const ShoeRecord& shoe)
{
    const CutCards cards = cut_cards(shoe);
    return "ok\n" + line("shoe", shoe.number) + line("first", cards.first) + line("burnt", codes_text(cards.burnt)) +
           line("left", shoe.left());
}

std::string coup_answer(const CoupRecord& coup)
{
    return "ok\n" + line("shoe", coup.shoe) + line("coup", coup.coup) + line("cards", joined(coup.cards)) +
           line("bankroll", coup.bankroll) + line("left", coup.left);
}

// Without a shoe the answer is just shoe=0, with no bankroll line.
std::string state_answer(const std::optional<ShoeRecord>& shoe, std::int64_t bankroll)
{
    if (!shoe)
        return "ok\n" + line("shoe", 0);
    return "ok\n" + line("shoe", shoe->number) + line("commit", shoe->commitment) + line("cut", shoe->isCut() ? 1 : 0) +
           line("coups", shoe->coups) + line("left", shoe->left()) + line("bankroll", bankroll);
}

// Gives the order as it was before the cut, which is what the commitment covers, and the cut
// separately so that the dealt sequence can be followed.
std::string reveal_answer(const ShoeRecord& shoe)
{
    return "ok\n" + line("shoe", shoe.number) + line("salt", shoe.salt) + line("order", codes_text(shoe.order)) +
           line("cut", shoe.cut);
}

std::string coup_line(const CoupRecord& coup)
{
    const std::time_t t = coup.at;
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::int64_t staked = 0, returned = 0;
    for (std::size_t box = 0; box < coup.bets.size(); ++box) {
        staked += coup.bets[box];
        returned += coup.returns[box];
    }
    return std::string(when) + "  shoe " + std::to_string(coup.shoe) + " coup " + std::to_string(coup.coup) +
           "  cards " + joined(coup.cards) + "  bets " + joined(coup.bets) + " (" + std::to_string(staked) +
           ")  returns " + joined(coup.returns) + " (" + std::to_string(returned) + ")  bankroll " +
           std::to_string(coup.bankroll) + "\n";
}

}  // namespace tovix_service
