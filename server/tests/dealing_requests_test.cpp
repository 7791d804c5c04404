// The service deals every coup: shoes, cuts, coups, reveals and recharges against the real
// service on loopback, on SQLite and on PostgreSQL, with clients that retry, lie, and a service
// killed in the middle of play.
#include "contract.h"
#include "dealing.h"
#include "game/payout.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

namespace service_test {
namespace {

namespace words = tovix_contract::words;
using Clock = std::chrono::steady_clock;

// The member that Dealing::start joins and that Table::ask names on each request.
constexpr const char* kId = "dealer@example.com";
constexpr const char* kPassword = "secret#77";

// An "ok" answer's key=value lines; empty when the answer is not "ok".
std::map<std::string, std::string> lines_of(const std::string& answer)
{
    std::map<std::string, std::string> values;
    std::istringstream in(answer);
    std::string line;
    if (!std::getline(in, line) || line != "ok")
        return values;
    // The marker lets callers test count("ok"). After a refusal the map is empty, so at() on it
    // throws and fails the test instead of reading a made-up value.
    values["ok"] = "1";
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::vector<int> numbers(const std::string& text)
{
    std::vector<int> out;
    std::istringstream in(text);
    // Stops at the first text that is not a number; empty text gives an empty list, as for a shoe
    // with no burnt cards.
    for (int value; in >> value;)
        out.push_back(value);
    return out;
}

// The seven boxes as the request names them.
struct Stakes {
    // The order matters to the short initialisers below: {0, 10000} stakes 10000 on the banker
    // alone, and {} is a coup without bets.
    int player = 0, banker = 0, tie = 0, super6 = 0, playerPair = 0, bankerPair = 0, picture = 0;
};

// What the table saw of one shoe: the cut, the opened and burnt cards and each coup's cards.
struct SeenShoe {
    std::int64_t number = 0;
    std::string commit;
    int cut = 0;
    std::vector<int> shown;  // first card, burnt cards, then every coup's cards in dealing order
};

// A member's table speaking to one or more hosts of the service.
class Table {
public:
    // The host is borrowed, not owned. After a test replaces its service, use() must be called
    // before the next request, or this pointer dangles.
    explicit Table(const ServiceProcess* host) : host_(host) {}
    void use(const ServiceProcess* host) { host_ = host; }

    // Puts the member's id and password on each request and gives back only the body. Values are
    // encoded, keys are not; `from` is the client address to ask from, empty for the default.
    std::string ask(const std::string& path, std::initializer_list<std::pair<std::string, std::string>> more = {},
                    const std::string& from = "") const
    {
        std::string target = path + "?id=" + encode(kId) + "&mqyxx=" + encode(kPassword);
        for (const auto& [key, value] : more)
            target += "&" + key + "=" + encode(value);
        return host_->fetch(target, from).second;
    }
    std::int64_t gameCoins() const { return std::stoll(ask("/member_a.php")); }

    SeenShoe newShoe(int cut)
    {
        const auto made = lines_of(ask("/shoe_new.php"));
        EXPECT_EQ(made.count("ok"), 1u);
        SeenShoe shoe;
        shoe.number = std::stoll(made.at("shoe"));
        shoe.commit = made.at("commit");
        EXPECT_EQ(made.at("cards"), "416");
        shoe.cut = cut;
        const auto cutAnswer = lines_of(this->cut(shoe.number, cut));
        EXPECT_EQ(cutAnswer.count("ok"), 1u);
        // The opened card goes in ahead of the burnt ones because checkRevealed compares `shown`
        // with the shoe's order position by position.
        shoe.shown.push_back(std::stoi(cutAnswer.at("first")));
        for (int card : numbers(cutAnswer.at("burnt")))
            shoe.shown.push_back(card);
        left_ = std::stoi(cutAnswer.at("left"));
        return shoe;
    }
    std::string cut(std::int64_t shoe, int position) const
    {
        return ask("/shoe_cut.php", {{"shoe", std::to_string(shoe)}, {"cut", std::to_string(position)}});
    }
    std::string coup(std::int64_t shoe, int coup, const Stakes& s, const std::string& from = "") const
    {
        const auto text = [](int value) { return std::to_string(value); };
        return ask("/coup_deal.php",
                   {{"shoe", std::to_string(shoe)},
                    {"coup", std::to_string(coup)},
                    {"p1cash", text(s.player)},
                    {"b1cash", text(s.banker)},
                    {"p2cash", text(s.tie)},
                    {"b2cash", text(s.super6)},
                    {"p3cash", text(s.playerPair)},
                    {"b3cash", text(s.bankerPair)},
                    {"picture_cash", text(s.picture)}},
                   from);
    }
    // Deals the next coup, checks its bankroll by the payout rule and notes its cards.
    void play(SeenShoe& shoe, int coupNumber, const Stakes& s, std::int64_t& bankroll)
    {
        const auto dealt = lines_of(coup(shoe.number, coupNumber, s));
        // A fatal failure returns from this method only, with `shoe` and `bankroll` as they were;
        // loops in the tests therefore look at HasFatalFailure() themselves.
        ASSERT_EQ(dealt.count("ok"), 1u) << "coup " << coupNumber;
        note(shoe, dealt, s, bankroll);
    }
    // Works on an answer already received, so it also serves repeated and simultaneous requests.
    // It must run once per coup, in coup order, since it adds to both the cards shown and the
    // running bankroll.
    void note(SeenShoe& shoe, const std::map<std::string, std::string>& dealt, const Stakes& s, std::int64_t& bankroll)
    {
        const std::vector<int> c = numbers(dealt.at("cards"));
        ASSERT_EQ(c.size(), 6u);
        // The answer lists the player's three cards and then the banker's, with 0 for a card not
        // drawn, while the shoe gives them in turn with third cards last. So "5 9 0 12 3 7" is
        // noted as 5, 12, 9, 3, 7.
        for (int card : {c[0], c[3], c[1], c[4], c[2], c[5]})
            if (card != 0)
                shoe.shown.push_back(card);
        Coup table;
        std::copy(c.begin(), c.end(), table.cards.begin());
        table.ptotal = (card_value(c[0]) + card_value(c[1]) + card_value(c[2])) % 10;
        table.btotal = (card_value(c[3]) + card_value(c[4]) + card_value(c[5])) % 10;
        const Bets bets{s.player, s.banker, s.tie, s.super6, s.playerPair, s.bankerPair, s.picture};
        // The returns include stakes given back, so the stakes are taken off: 1000 staked that
        // returns 2000 adds 1000, and 1000 that returns nothing takes 1000 away.
        bankroll += coup_returns(coup_cards(table), bets).total() - bets.total();
        EXPECT_EQ(std::stoll(dealt.at("bankroll")), bankroll);
        left_ = std::stoi(dealt.at("left"));
    }
    int left() const { return left_; }

    // The shoe revealed matches its commitment, and every card shown came from its order in turn.
    void checkRevealed(const SeenShoe& shoe) const
    {
        const auto revealed = lines_of(ask("/shoe_reveal.php", {{"shoe", std::to_string(shoe.number)}}));
        ASSERT_EQ(revealed.count("ok"), 1u);
        // The commitment covers these exact bytes, the salt and the order each ended by a newline,
        // so the order is hashed as the text received and not rebuilt from the parsed numbers.
        const std::string text = revealed.at("salt") + "\n" + revealed.at("order") + "\n";
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        // Two hex digits for each of the 32 digest bytes and one place for the closing zero.
        char hex[2 * sizeof digest + 1];
        sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
        EXPECT_EQ(std::string(hex), shoe.commit);
        EXPECT_EQ(revealed.at("cut"), std::to_string(shoe.cut));
        const std::vector<int> order = numbers(revealed.at("order"));
        ASSERT_EQ(order.size(), 416u);
        // Scales the slider's 0 to 500 onto the 416 cards: a cut of 377 starts at 377 * 416 / 501
        // = 313, and 500 at 415, the last card. From 313 the card at offset 103 is order[0], as
        // dealing wraps around the end.
        const std::size_t start = std::size_t(shoe.cut) * 416 / 501;
        ASSERT_LE(shoe.shown.size(), 416u - 1);
        for (std::size_t i = 0; i < shoe.shown.size(); ++i)
            ASSERT_EQ(shoe.shown[i], order[(start + i) % 416]) << "card " << i << " of the shoe";
    }

private:
    const ServiceProcess* host_;
    // Cards left by the last cut or coup noted; the dealing loops stop on it.
    int left_ = 0;
};

// Gives each test a service process on a data folder of its own, with one member joined and
// recharged to 1000000 game coins. Derived fixtures change only the settings: SetUp runs after
// construction, so its call reaches their settingsLines().
class Dealing : public ::testing::Test {
protected:
    void SetUp() override { start(settingsLines()); }
    // Two seconds is long enough to see moves refused after a coup and short enough for
    // spendDownTo to wait out.
    virtual std::string settingsLines() const { return "table_active_seconds = 2\n"; }
    void start(const std::string& settings)
    {
        init_data(folder.path(), settings);
        service = std::make_unique<ServiceProcess>(folder.path());
        ASSERT_EQ(service->get("/member_join.php", {{"id", kId}, {"mqyxx", kPassword}}), "true");
        table = std::make_unique<Table>(service.get());
        // This uses up the member's first recharge, so under a recharge interval the next one in
        // the same test comes too soon.
        ASSERT_EQ(table->ask("/recharge.php"), "ok\nbankroll=1000000\n");
    }
    std::string tool(std::initializer_list<std::string> args) const
    {
        std::string output;
        EXPECT_EQ(run_tool(args, &output), 0) << output;
        return output;
    }
    std::string coupsOnRecord() const
    {
        // 1000 lies above what a test deals: one shoe of 416 cards, at four or more a coup, gives
        // at most 104 coups.
        return tool({"member", "coups", "--data", folder.path().string(), "--id", kId, "--last", "1000"});
    }
    // Takes the game coins down to `target` the way a member can: into the wallet (once the table
    // has been quiet long enough) and from there to another member.
    void spendDownTo(std::int64_t target)
    {
        // The target must lie below the coins now held, and the wallet must be empty at the start,
        // because exactly this amount is sent on and nothing may remain.
        const std::string amount = std::to_string(table->gameCoins() - target);
        std::string moved;
        const auto quiet = Clock::now() + std::chrono::seconds(20);
        // The move is refused while the last coup still counts as table activity, so it is asked
        // again every 200 ms for up to 20 seconds.
        while ((moved = table->ask("/tovix_ccaa.php", {{"mqyxc", amount}})) != "ok" && Clock::now() < quiet)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(moved, "ok");
        const std::pair<std::string, std::string> other{"id", "other@example.com"}, otherPassword{"mqyxx", "other#77"};
        // The answer is left unchecked because a test may come here several times and the other
        // member then exists already.
        service->get("/member_join.php", {other, otherPassword});
        const std::string mine = table->ask("/member_z.php");
        const std::string theirs = service->get("/member_z.php", {other, otherPassword});
        ASSERT_EQ(table->ask("/tovix_zz.php", {{"mqyxz", mine}, {"mqyxzz", theirs}, {"mqyxc", amount}}), "ok");
        ASSERT_EQ(table->ask("/member_c.php"), "0\n");
        ASSERT_EQ(table->gameCoins(), target);
    }
    // The recharge asked at once from `clients` addresses: their answers.
    std::vector<std::string> rechargesAtOnce(int clients) const
    {
        std::vector<std::thread> askers;
        // Sized before the threads start: each one writes only its own element, so no lock is
        // needed and nothing is moved under them.
        std::vector<std::string> answers(std::size_t(clients), "");
        for (int i = 0; i < clients; ++i)
            askers.emplace_back([&, i] {
                answers[std::size_t(i)] = table->ask("/recharge.php", {}, "127.0.0." + std::to_string(i + 1));
            });
        for (auto& asker : askers)
            asker.join();
        return answers;
    }
    int coupLines() const
    {
        const std::string text = coupsOnRecord();
        int count = 0;
        // Each recorded coup has this word once, between its shoe and coup numbers, so the matches
        // count the coups.
        for (std::size_t at = text.find(" coup "); at != std::string::npos; at = text.find(" coup ", at + 1))
            ++count;
        return count;
    }

    // Members are destroyed from last to first: the table lets go of the service, the service
    // ends, and only then is its folder removed.
    TempFolder folder;
    std::unique_ptr<ServiceProcess> service;
    std::unique_ptr<Table> table;
};

TEST_F(Dealing, AShoeIsDealtToItsEndAndRevealedAsCommitted)
{
    // Later checks that accept whichever refusal comes rely on is_failure_word knowing these
    // words.
    for (const char* word :
         {words::kBetLimits, words::kBankrollFull, words::kShoeState, words::kCoupNumber, words::kCoupChanged,
          words::kNotRevealed, words::kRechargeRefused, words::kRechargeTooSoon, words::kImpossibleReport})
        EXPECT_TRUE(is_failure_word(word)) << word;
    EXPECT_EQ(table->ask("/shoe_state.php"), "ok\nshoe=0\n");
    const auto made = lines_of(table->ask("/shoe_new.php"));
    const std::int64_t number = std::stoll(made.at("shoe"));
    // Before the cut no coup; a cut of another shoe or off the slider is refused.
    EXPECT_EQ(table->coup(number, 1, {0, 1000}), words::kShoeState);
    // Number + 1 has not been made yet, and 501 is one past the slider's last position.
    EXPECT_EQ(table->cut(number + 1, 250), words::kShoeState);
    EXPECT_TRUE(is_failure_word(table->cut(number, 501)));
    EXPECT_EQ(table->ask("/shoe_reveal.php", {{"shoe", std::to_string(number)}}), words::kNotRevealed);

    SeenShoe shoe;
    shoe.number = number;
    shoe.commit = made.at("commit");
    shoe.cut = 377;
    const std::string cutAnswer = table->cut(number, 377);
    // The second position, 12, must have no effect: shoe.cut stays 377, and checkRevealed later
    // finds the cards from there.
    EXPECT_EQ(table->cut(number, 12), cutAnswer) << "a second cut answers the first";
    const auto cut = lines_of(cutAnswer);
    shoe.shown.push_back(std::stoi(cut.at("first")));
    for (int card : numbers(cut.at("burnt")))
        shoe.shown.push_back(card);
    EXPECT_GE(std::stoi(cut.at("left")), 396);

    std::int64_t bankroll = 1000000;
    int coup = 0;
    // Stakes all seven boxes, 8000 in all, so that each coup played with it checks the payout of
    // every box. Each third coup goes without bets and must still be dealt and counted.
    const Stakes mixed{1000, 2000, 1000, 1000, 1000, 1000, 1000};
    // Coup 1 has not been dealt, so 2 is out of turn; the refusal must not use up the number or
    // any card.
    EXPECT_EQ(table->coup(number, 2, mixed), words::kCoupNumber);
    // A coup may still start with 7 cards left; with 6 the shoe has ended, and the next coup is
    // refused as the check after the loop expects.
    for (int left = std::stoi(cut.at("left")); left >= 7; left = table->left()) {
        ++coup;
        table->play(shoe, coup, coup % 3 == 0 ? Stakes{} : mixed, bankroll);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(table->gameCoins(), bankroll);
    EXPECT_EQ(table->coup(number, coup + 1, mixed), words::kShoeState) << "the shoe has ended";
    const auto state = lines_of(table->ask("/shoe_state.php"));
    EXPECT_EQ(state.at("coups"), std::to_string(coup));
    EXPECT_EQ(state.at("commit"), shoe.commit);
    EXPECT_EQ(state.at("bankroll"), std::to_string(bankroll));
    // The shoe is revealed here without a newer one, because it was dealt to its end.
    table->checkRevealed(shoe);
    EXPECT_EQ(coupLines(), coup);

    // A new shoe abandons the old one, whose coups are refused from now on.
    SeenShoe next = table->newShoe(0);
    EXPECT_EQ(next.number, number + 1);
    EXPECT_EQ(table->coup(number, coup, mixed), table->coup(number, coup, mixed)) << "a repeat is still answered";
    EXPECT_EQ(table->coup(number, coup + 1, mixed), words::kShoeState);
    table->play(next, 1, mixed, bankroll);
    // Copied with its one coup before the next shoe is made. Being replaced is enough for a
    // reveal, so a shoe left early can be checked as well.
    SeenShoe abandoned = next;
    table->newShoe(100);
    table->checkRevealed(abandoned);
}

TEST_F(Dealing, ACoupSentTwiceDealsOnceAndOtherBetsAreRefused)
{
    SeenShoe shoe = table->newShoe(250);
    const Stakes bets{0, 10000};
    const std::string first = table->coup(shoe.number, 1, bets);
    ASSERT_EQ(lines_of(first).count("ok"), 1u) << first;
    const std::int64_t held = table->gameCoins();
    EXPECT_EQ(table->coup(shoe.number, 1, bets), first);
    // The same coup number with another stake must be neither dealt again nor answered with the
    // first result.
    EXPECT_EQ(table->coup(shoe.number, 1, {0, 20000}), words::kCoupChanged);
    EXPECT_EQ(table->gameCoins(), held);
    EXPECT_EQ(table->ask("/member_b.php"), "10\n");  // the grade counts the stake once
    EXPECT_EQ(coupLines(), 1);
    const std::string record = coupsOnRecord();
    // The record lists the seven stakes in the order of Stakes with their sum in brackets, and the
    // cards exactly as the answer gave them.
    EXPECT_NE(record.find("shoe " + std::to_string(shoe.number) + " coup 1  cards " + lines_of(first).at("cards") +
                          "  bets 0 10000 0 0 0 0 0 (10000)"),
              std::string::npos)
        << record;

    // Many copies at once, from several clients: one coup, one debit.
    std::vector<std::thread> copies;
    std::vector<std::string> answers(8);
    // Coup 2 is not dealt yet, so the eight requests race to deal it rather than repeat a finished
    // one.
    for (int i = 0; i < 8; ++i)
        copies.emplace_back([&, i] {
            answers[std::size_t(i)] = table->coup(shoe.number, 2, bets, "127.0.0." + std::to_string(i + 1));
        });
    for (auto& copy : copies)
        copy.join();
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, answers[0]);
    // Equal answers alone could be eight equal refusals; reading the bankroll fails on those, and
    // comparing it with the coins held shows a second debit.
    EXPECT_EQ(std::stoll(lines_of(answers[0]).at("bankroll")), table->gameCoins());
    EXPECT_EQ(coupLines(), 2);
}

TEST_F(Dealing, BetsAboveTheLimitsOrTheGameCoinsAreRefusedAndPlayGoesOn)
{
    SeenShoe shoe = table->newShoe(0);
    // The stakes come to 1000001, more than the member holds, yet the answer names the limits:
    // each box is judged before the coins are.
    EXPECT_EQ(table->coup(shoe.number, 1, {1000000, 1}), words::kBetLimits);
    EXPECT_EQ(table->coup(shoe.number, 1, {1000001}), words::kBetLimits);
    EXPECT_EQ(table->coup(shoe.number, 1, {999}), words::kBetLimits);
    // Both boxes are within the limits, but 1001000 is more than the 1000000 held.
    EXPECT_EQ(table->coup(shoe.number, 1, {1000000, 0, 1000}), words::kShort);
    EXPECT_TRUE(is_failure_word(table->ask("/coup_deal.php", {{"shoe", "1"}})));
    EXPECT_EQ(table->gameCoins(), 1000000);
    EXPECT_EQ(coupLines(), 0);
    std::int64_t bankroll = 1000000;
    // Coup 1 is still the next one after all the refusals. It may lose everything, and the coup
    // without bets after it must be dealt even then.
    table->play(shoe, 1, {1000000}, bankroll);
    table->play(shoe, 2, {}, bankroll);
}

TEST_F(Dealing, ForgedBankrollReportsLeaveTheCoinsExactlyAsTheyWere)
{
    SeenShoe shoe = table->newShoe(250);
    std::int64_t bankroll = 1000000;
    table->play(shoe, 1, {0, 10000}, bankroll);
    // The three answers joined are compared again at the end, so a change in any of them shows.
    const std::string before = table->ask("/member_a.php") + table->ask("/member_b.php") + table->ask("/member_c.php");
    // The one report taken is the bankroll the service holds, and it changes nothing.
    EXPECT_EQ(table->ask("/point_a.php", {{"mqyxa", std::to_string(bankroll)}, {"levelx", "20000"}}), "ok");
    EXPECT_EQ(table->ask("/point_a.php", {{"mqyxa", std::to_string(bankroll + 40500000)}, {"levelx", "40500000"}}),
              words::kImpossibleReport);
    // A claim of one coin less is refused like a claimed win: the report must equal what is held.
    EXPECT_EQ(table->ask("/point_a.php", {{"mqyxa", std::to_string(bankroll - 1)}, {"levelx", "0"}}),
              words::kImpossibleReport);
    // A bounded flood of reports that neither win nor lose, and of claimed wins, from four clients.
    std::atomic<int> taken{0};
    std::vector<std::thread> flood;
    for (int c = 0; c < 4; ++c)
        flood.emplace_back([&, c] {
            for (int i = 0; i < 100; ++i) {
                // An even i claims the coins held, an odd one more: i = 1 claims 26000 above. Each
                // client so sends 50 true claims, 200 from all four.
                const std::int64_t claim = bankroll + (i % 2 == 0 ? 0 : 13000 * (i + 1));
                taken += table->ask("/point_a.php", {{"mqyxa", std::to_string(claim)}, {"levelx", "0"}},
                                    "127.0.0." + std::to_string(c + 2)) == "ok";
            }
        });
    for (auto& thread : flood)
        thread.join();
    EXPECT_EQ(taken.load(), 200);  // only the ones that claim what is held
    EXPECT_EQ(table->ask("/member_a.php") + table->ask("/member_b.php") + table->ask("/member_c.php"), before);
    EXPECT_EQ(coupLines(), 1);
}

TEST_F(Dealing, ACoupIsTableActivityAndTheRechargeComesOncePerInterval)
{
    SeenShoe shoe = table->newShoe(250);
    std::int64_t bankroll = 1000000;
    table->play(shoe, 1, {0, 1000}, bankroll);
    // Neither direction between wallet and game coins is open just after a coup.
    EXPECT_EQ(table->ask("/tovix_ccaa.php", {{"mqyxc", "1"}}), words::kTableRunning);
    EXPECT_EQ(table->ask("/tovix_aacc.php", {{"mqyxa", "1"}}), words::kTableRunning);
    // Which refusal comes is left open here; the interval is checked on its own below.
    EXPECT_TRUE(is_failure_word(table->ask("/recharge.php")));
    // Half the coins are gone and the table is quiet by the time this returns, so what is left to
    // refuse the recharge is the interval since the one in start().
    spendDownTo(500000);
    if (HasFatalFailure())
        return;
    const std::int64_t held = table->gameCoins();
    const std::vector<std::string> answers = rechargesAtOnce(6);
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, words::kRechargeTooSoon);
    EXPECT_EQ(table->gameCoins(), held);
}

// No interval between recharges, and no waiting after a coup before coins may move, so the coins
// can be spent and refilled at once.
class DealingWithoutRechargeHours : public Dealing {
    std::string settingsLines() const override { return "recharge_hours = 0\ntable_active_seconds = 0\n"; }
};

TEST_F(DealingWithoutRechargeHours, TheLocalServiceRechargesWheneverTheCoinsRunOut)
{
    for (int i = 0; i < 2; ++i) {
        spendDownTo(400000);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(table->ask("/recharge.php"), "ok\nbankroll=1000000\n");
    }
    // The coins were just refilled, so the refusal is about the amount held and not about time,
    // hence the other word.
    EXPECT_EQ(table->ask("/recharge.php"), words::kRechargeRefused);
    // Asked at once from several clients, the coins run out once and are recharged once.
    spendDownTo(0);
    if (HasFatalFailure())
        return;
    const std::vector<std::string> answers = rechargesAtOnce(6);
    // The first to commit refills the coins; the other five then find them full. Two successes
    // would mean that the check and the credit are not one step.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "ok\nbankroll=1000000\n"), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), words::kRechargeRefused), 5);
    EXPECT_EQ(table->gameCoins(), 1000000);
}

// Keeps coups for no time at all, so one is old as soon as the clock has passed the second it was
// dealt in.
class DealingRecordOfNoDays : public Dealing {
    std::string settingsLines() const override { return "coup_days = 0\n"; }
};

TEST_F(DealingRecordOfNoDays, OldCoupsAreRemovedAndTheShoeGoesOn)
{
    SeenShoe shoe = table->newShoe(250);
    std::int64_t bankroll = 1000000;
    table->play(shoe, 1, {0, 1000}, bankroll);
    table->play(shoe, 2, {0, 1000}, bankroll);
    // With a newer shoe made, the first is no longer the member's newest and may be removed too.
    SeenShoe newer = table->newShoe(100);
    // Times are whole seconds, and only what is dealt before the limit goes, so the sweep must
    // start in a later second than the coups.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The sweep runs when the service starts (and every minute).
    ASSERT_EQ(service->stop(), 0);
    // The new process is built before the old object is deleted, so the old service must have
    // ended first. The table still points at the old one until use().
    service = std::make_unique<ServiceProcess>(folder.path());
    table->use(service.get());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The sweep runs beside the requests, so its result is awaited for up to 10 seconds instead of
    // expected at once.
    while (coupLines() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(coupLines(), 0);
    EXPECT_EQ(table->ask("/shoe_reveal.php", {{"shoe", std::to_string(shoe.number)}}), words::kNotRevealed)
        << "the old shoe is gone";
    // The newest shoe outlives the sweep even though it is as old, and the coins won or lost on
    // the removed coups stay counted.
    table->play(newer, 1, {0, 1000}, bankroll);
    EXPECT_EQ(table->gameCoins(), bankroll);
}

TEST_F(Dealing, AMemberMakingShoesInALoopKeepsOnlyTheNewestForTheirReveal)
{
    const SeenShoe first = table->newShoe(100);
    SeenShoe newest = first;
    // Makes kShoesKept + 2 more shoes. Were 10 kept, with the first numbered 1, the newest would
    // be 13 and the kept ones 4 to 13, so 1 to 3 are gone.
    for (int made = 1; made < tovix_service::kShoesKept + 3; ++made)
        newest = table->newShoe(100);
    ASSERT_EQ(newest.number, first.number + tovix_service::kShoesKept + 2);
    // Takes the first shoe and the last one dropped, so that together with first + 3 below the
    // exact edge is checked.
    for (std::int64_t gone : {first.number, first.number + 2})
        EXPECT_EQ(table->ask("/shoe_reveal.php", {{"shoe", std::to_string(gone)}}), words::kNotRevealed) << gone;
    // The oldest one kept is revealed as it was committed.
    const std::string kept = table->ask("/shoe_reveal.php", {{"shoe", std::to_string(first.number + 3)}});
    EXPECT_EQ(kept.rfind("ok\n", 0), 0u) << kept;
    std::int64_t bankroll = 1000000;
    table->play(newest, 1, {0, 1000}, bankroll);
    EXPECT_EQ(table->gameCoins(), bankroll);
}

TEST_F(Dealing, AfterAKillEachCoupHappenedWholeOrNotAtAllAndTheShoeGoesOn)
{
    SeenShoe shoe = table->newShoe(250);
    std::int64_t bankroll = 1000000;
    const Stakes bets{1000, 1000, 1000, 0, 0, 0, 1000};
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    // The table deals as fast as it can until the service dies under it.
    std::thread dealing([&] {
        // At most 29 coups of six cards, 174 in all, so the shoe cannot end before the service is
        // killed.
        for (int coup = 1; !stop && coup < 30; ++coup) {
            const auto dealt = lines_of(table->coup(shoe.number, coup, bets));
            if (dealt.count("ok") == 0)
                return;
            // Counted only once the answer is here, so a coup committed but not yet answered is
            // missing from this number.
            ++answered;
        }
    });
    while (answered < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Killed before `stop` is set, so that the thread is still dealing when the service dies.
    service->kill9();
    stop = true;
    dealing.join();

    service = std::make_unique<ServiceProcess>(folder.path());
    table->use(service.get());
    const auto state = lines_of(table->ask("/shoe_state.php"));
    const int dealt = std::stoi(state.at("coups"));
    // With 7 coups answered the store must hold 7 or 8: an answered coup is never lost, and the
    // single client has at most one more under way.
    EXPECT_GE(dealt, answered.load());
    EXPECT_LE(dealt, answered.load() + 1) << "at most the coup in flight was committed unanswered";
    EXPECT_EQ(coupLines(), dealt);
    // Every coup committed is answered again as it was; its bankroll is the one the service holds.
    for (int coup = 1; coup <= dealt; ++coup) {
        const auto again = lines_of(table->coup(shoe.number, coup, bets));
        ASSERT_EQ(again.count("ok"), 1u);
        // Replays the coups from the starting 1000000 and fills in the cards shown, which the
        // dealing thread did not note.
        table->note(shoe, again, bets, bankroll);
    }
    EXPECT_EQ(table->gameCoins(), bankroll);
    // Goes on for up to ten coups, to show that the shoe's position survived along with the coins.
    for (int coup = dealt + 1; table->left() >= 7 && coup <= dealt + 10; ++coup)
        table->play(shoe, coup, bets, bankroll);
    EXPECT_EQ(table->gameCoins(), bankroll);
    table->newShoe(0);
    table->checkRevealed(shoe);
}

TEST_F(Dealing, TwoHostsDealAlternateCoupsOfOneShoe)
{
    if (!on_postgresql())
        GTEST_SKIP() << "several hosts share a PostgreSQL database";
    TempFolder second;
    // The second folder takes over the first one's database setting, so both services work on the
    // same members and shoes.
    init_data(second.path(), "", database_setting(folder.path()));
    ServiceProcess other(second.path());
    const ServiceProcess* hosts[] = {service.get(), &other};
    SeenShoe shoe = table->newShoe(400);
    std::int64_t bankroll = 1000000;
    const Stakes bets{0, 1000, 0, 1000, 0, 1000, 0};
    int coup = 0;
    // 40 coups take at most 240 cards, which leaves enough in the shoe for the one asked of both
    // hosts afterwards.
    while (table->left() >= 7 && coup < 40) {
        ++coup;
        // Odd coups go to the second host and even ones to the first, so each must continue from
        // what the other committed.
        table->use(hosts[coup % 2]);
        table->play(shoe, coup, bets, bankroll);
        if (HasFatalFailure())
            return;
    }
    // Both hosts asked the same coup at once: dealt once, answered alike.
    const Table first(hosts[0]), next(hosts[1]);
    // Each thread writes one string, and both are read only after the joins.
    std::string a, b;
    std::thread one([&] { a = first.coup(shoe.number, coup + 1, bets); });
    std::thread two([&] { b = next.coup(shoe.number, coup + 1, bets); });
    one.join();
    two.join();
    EXPECT_EQ(a, b);
    // Noted once although asked twice, so a second debit would show in the coins compared next.
    table->note(shoe, lines_of(a), bets, bankroll);
    EXPECT_EQ(table->gameCoins(), bankroll);
    EXPECT_EQ(Table(&other).gameCoins(), bankroll);
    table->use(&other);
    table->newShoe(0);
    table->checkRevealed(shoe);
}

TEST(DealingSettings, TheLocalServiceIsMadeWithoutRechargeHours)
{
    TempFolder folder;
    const std::string data = (folder.path() / "data").string();
    std::string output;
    // 25h must be turned down with exit code 2, and must leave nothing behind that stops the
    // second init on the same folder.
    EXPECT_EQ(
        run_tool({"init", "--data", data, "--public-url", "http://127.0.0.1:1", "--recharge-hours", "25h"}, &output), 2)
        << output;
    ASSERT_EQ(run_tool({"init", "--data", data, "--public-url", "http://127.0.0.1:1", "--password-cost", "minimum",
                        "--recharge-hours", "0"},
                       &output),
              0)
        << output;
    std::ifstream in(folder.path() / "data" / "service.conf");
    std::stringstream settings;
    settings << in.rdbuf();
    // The newlines on both sides make this match the whole line, not a longer value or a
    // commented-out setting.
    EXPECT_NE(settings.str().find("\nrecharge_hours = 0\n"), std::string::npos) << settings.str();
    EXPECT_NE(settings.str().find("\ncoup_days = 30\n"), std::string::npos);
}

}  // namespace
}  // namespace service_test
