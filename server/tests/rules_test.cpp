/*
 * Checks the service's rules as plain functions: each test lists inputs beside expected results
 * and compares them in turn. No store, network or clock takes part, so a failing row points at the
 * rule itself. Rows sit close to both sides of a limit, and the loops use EXPECT, so one run
 * reports every broken row instead of stopping at the first. The tests share no state and can run
 * in any order.
 */
#include "rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovix_service {
namespace {

TEST(MemberId, AcceptsLowerCaseAddressesUpToFiftyBytes)
{
    // The longest valid id. One more letter leaves the address well formed, so the 51-byte row
    // tests the length alone.
    const std::string fifty = std::string(40, 'a') + "@examp.com";  // 40 + 1 + 9 = 50
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {"player@example.com", true},
        {"a.b-c+d_e@mail.example.co.kr", true},
        {"root@localhost", true},
        {fifty, true},
        {fifty + "m", false},
        {"Player@example.com", false},
        {"noat.example.com", false},
        {"two@@example.com", false},
        {"a@b@example.com", false},
        {"@example.com", false},
        {"player@", false},
        {".player@example.com", false},
        {"pla..yer@example.com", false},
        {"player@example..com", false},
        {"player@-example.com", false},
        {"pla yer@example.com", false},
        {"player@example.com\r\nBcc: x@y.z", false},
        {"a'; DROP TABLE members;--@x.com", false},
        {"\xed\x95\x9c@example.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valid_member_id(c.id), c.valid) << c.id;
}

TEST(MemberId, LowerCasesOnlyAsciiLetters)
{
    EXPECT_EQ(lower_ascii("PlAyEr@EXAMPLE.com"), "player@example.com");
    // The first two bytes are one accented capital in UTF-8 and must come back unchanged; a
    // conversion that follows the locale could alter them.
    EXPECT_EQ(lower_ascii("\xC3\x89@X"), "\xC3\x89@x");
}

TEST(Password, RuleInTheClientsOrder)
{
    // Lengths from 7 to 20 pass: seven77 has 7 characters, six666 has 6.
    const struct {
        std::string password;
        PasswordProblem problem;
    } cases[] = {
        {"seven77", PasswordProblem::none},
        {std::string(20, 'p'), PasswordProblem::none},
        {"#%$!*()", PasswordProblem::none},
        {"six666", PasswordProblem::too_short},
        {std::string(21, 'p'), PasswordProblem::too_long},
        {std::string(20, 'p') + " ", PasswordProblem::too_long},  // length is checked before characters
        {"has blank", PasswordProblem::forbidden_character},
        {"a=bcdefg", PasswordProblem::forbidden_character},
        {"a&bcdefg", PasswordProblem::forbidden_character},
        {"a,bcdefg", PasswordProblem::forbidden_character},
        {"a?bcdefg", PasswordProblem::forbidden_character},
        {"a/bcdefg", PasswordProblem::forbidden_character},
        {"a+bcdefg", PasswordProblem::forbidden_character},
        {"tab\tbcdefg", PasswordProblem::forbidden_character},
    };
    for (const auto& c : cases)
        EXPECT_EQ(password_problem(c.password), c.problem) << c.password;
}

TEST(Amount, DecimalWithoutSignOrLeadingZeroWithin32Bits)
{
    // The two parsers differ on 0 alone, which parse_coins takes and parse_amount refuses.
    // 2147483647 is the largest signed 32-bit value; one more is refused, not wrapped or cut to
    // the limit.
    const struct {
        const char* text;
        std::optional<std::int64_t> amount;
        std::optional<std::int64_t> coins;
    } cases[] = {
        {"1", 1, 1},
        {"2147483647", 2147483647, 2147483647},
        {"0", std::nullopt, 0},
        {"2147483648", std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, std::nullopt},
        {"-5", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {"05", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_amount(c.text), c.amount) << c.text;
        EXPECT_EQ(parse_coins(c.text), c.coins) << c.text;
    }
}

TEST(Moves, NeverBelowZeroNorAboveTheLimitAndNothingLost)
{
    // A refusal must leave game and wallet as they were: asking for 501 out of 500 keeps 0 and
    // 500. Amounts of 0 and -1 are refused although 10 coins are there, so a negative amount
    // cannot reverse a move.
    const struct {
        Balances before;
        MoveKind kind;
        std::int64_t amount;
        Refusal refusal;
        std::int64_t game, wallet;
    } cases[] = {
        {{0, 500, 0}, MoveKind::wallet_to_game, 500, Refusal::none, 500, 0},
        {{0, 500, 0}, MoveKind::wallet_to_game, 501, Refusal::short_of_coins, 0, 500},
        {{300, 0, 0}, MoveKind::game_to_wallet, 1, Refusal::none, 299, 1},
        {{300, 0, 0}, MoveKind::game_to_wallet, 301, Refusal::short_of_coins, 300, 0},
        {{kMaxCoins, 1, 0}, MoveKind::wallet_to_game, 1, Refusal::over_limit, kMaxCoins, 1},
        {{1, kMaxCoins - 1, 0}, MoveKind::game_to_wallet, 1, Refusal::none, 0, kMaxCoins},
        {{0, kMaxCoins, 0}, MoveKind::grant_wallet, 1, Refusal::over_limit, 0, kMaxCoins},
        {{0, 0, 0}, MoveKind::grant_wallet, 1000, Refusal::none, 0, 1000},
        {{10, 10, 0}, MoveKind::wallet_to_game, 0, Refusal::short_of_coins, 10, 10},
        {{10, 10, 0}, MoveKind::wallet_to_game, -1, Refusal::short_of_coins, 10, 10},
    };
    for (const auto& c : cases) {
        // The limit binds the receiving side: a game balance of kMaxCoins takes nothing more,
        // while a wallet of kMaxCoins - 1 takes 1 and lands on it.
        const MoveResult result = move_coins(c.before, c.kind, c.amount);
        EXPECT_EQ(result.refusal, c.refusal) << c.amount;
        EXPECT_EQ(result.after.game, c.game) << c.amount;
        EXPECT_EQ(result.after.wallet, c.wallet) << c.amount;
    }
}

TEST(Transfers, MoveExactlyTheAmountOrNothing)
{
    // Both wallets change or neither does. From kMaxCoins - 999, 1000 more would end one above the
    // limit, so the sender keeps all 1000.
    const struct {
        std::int64_t sender, receiver, amount;
        Refusal refusal;
        std::int64_t senderAfter, receiverAfter;
    } cases[] = {
        {1000, 0, 1000, Refusal::none, 0, 1000},
        {1000, 0, 1001, Refusal::short_of_coins, 1000, 0},
        {1000, kMaxCoins - 999, 1000, Refusal::over_limit, 1000, kMaxCoins - 999},
        {1000, kMaxCoins - 1000, 1000, Refusal::none, 0, kMaxCoins},
        {1000, 0, 0, Refusal::short_of_coins, 1000, 0},
    };
    for (const auto& c : cases) {
        const TransferResult result = transfer_coins(c.sender, c.receiver, c.amount);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.senderWallet, c.senderAfter);
        EXPECT_EQ(result.receiverWallet, c.receiverAfter);
    }
}

TEST(BankrollReport, LargestReturnOfAStakeWithinTheLimits)
{
    // Stake included, Super 6 returns 13 times its stake, a pair 12 times and Picture 9 times. At
    // 1000000 a box, 4000000 gives 13 + 12 + 12 + 9 = 46 million, and Banker adds 1.5 million.
    const struct {
        std::int64_t stake;
        std::optional<std::int64_t> most;
    } cases[] = {
        {0, 0},
        {1000, 13000},            // all on Super 6
        {1000000, 13000000},      // Super 6 full
        {2000000, 25000000},      // and one pair
        {4000000, 46000000},      // Super 6, both pairs, Picture
        {5000000, 47500000},      // and the Banker box: a Banker 6 pays it 1.5x
        {7000000, 47500000},      // every box full: Player and Tie lose with a Banker 6
        {7000001, std::nullopt},  // more than the boxes hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(tovix_contract::largest_return_for_stake(c.stake, 1000000, 1000000), c.most) << c.stake;
    // With side boxes closed, a tie returns both main stakes; a win doubles one.
    EXPECT_EQ(tovix_contract::largest_return_for_stake(2000, 1000, 0), 2000);
    EXPECT_EQ(tovix_contract::largest_return_for_stake(1000, 1000, 0), 2000);
}

TEST(SignInDelay, DoublesAfterTheFreeFailuresUpToTheLongest)
{
    // Five failures are free, then the delay is 2^(failures - 6) up to 3600: 17 gives 2^11 = 2048,
    // and 18 would give 4096. At 1000 failures the power fits no integer type, so the cap must
    // hold without computing it.
    const SignInPolicy policy{5, 3600};
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 0},   {5, 0},     {6, 1},     {7, 2},
                                                           {10, 16}, {17, 2048}, {18, 3600}, {1000, 3600}};
    for (const auto& [failures, delay] : cases)
        EXPECT_EQ(sign_in_delay(failures, policy), delay) << failures;
}

TEST(Grade, ThousandsStakedWithin32Bits)
{
    // Whole thousands, rounded down. 2^60 / 1000 is far above 32 bits and comes back as kMaxCoins.
    EXPECT_EQ(grade(0), 0);
    EXPECT_EQ(grade(999), 0);
    EXPECT_EQ(grade(101000), 101);
    EXPECT_EQ(grade(std::int64_t{1} << 60), kMaxCoins);
}

}  // namespace
}  // namespace tovix_service
