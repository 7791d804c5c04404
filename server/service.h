// The requests of the game and the login window: one route table from path and keys to the
// handler, and the answer forms the client relies on.
#pragma once

#include "credentials.h"
#include "data_folder.h"
#include "mailer.h"
#include "query.h"
#include "store.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tovix_service {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
};

// Failure words, shared with the game.
namespace words = tovix_contract::words;

// How soon after its request line every request is answered: inside the game's 5 s, with a
// second left for its connection and a proxy on the way.
constexpr auto kAnswerWithin = std::chrono::seconds(4);
// How soon the health request must have read and written the store.
constexpr auto kHealthWithin = std::chrono::seconds(1);

class Service {
public:
    Service(DataFolder folder, const Settings& settings, Store& store, const Mailer& mailer);
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Answers one GET request: `path` as received, `rawQuery` the text after "?", undecoded;
    // `clientAddress` is the peer's address, or the one a trusted proxy forwarded.
    Answer handle(std::string_view path, std::string_view rawQuery, std::string_view clientAddress);
    // The answer of `handle` when it takes nothing but reads on this host: no password hashing,
    // no write, no database across the network. Nullopt when the request must run where a wait
    // holds up no other request.
    std::optional<Answer> answerAtOnce(std::string_view path, std::string_view rawQuery,
                                       std::string_view clientAddress);
    // True for a path of the route table (only those reach the access log by name).
    bool knows(std::string_view path) const;

private:
    // The values of a request's keys in the route's order, and the client's address.
    struct Call {
        std::vector<std::string> values;
        std::string client;
        bool mayWait = true;             // false: a sign-in that needs hashing or a write stops the call
        std::optional<std::string> rid;  // the request key of a coin move, when the client sent one
        const std::string& operator[](std::size_t i) const { return values[i]; }
    };
    // With a remembered password, whether a route does nothing but reads.
    enum class Work { mayWrite, readsOnly };
    struct Route {
        std::string_view path;
        std::vector<std::string_view> keys;
        Answer (Service::*handler)(const Call& call);
        Work work = Work::mayWrite;
    };
    static const std::vector<Route>& routes();
    static const Route* route(std::string_view path);
    std::optional<Answer> answer(std::string_view path, std::string_view rawQuery, std::string_view clientAddress,
                                 bool mayWait);

    Answer homePage(const Call&);
    Answer configurationText(const Call&);
    Answer date(const Call&);
    Answer login(const Call& v);
    Answer idCheck(const Call& v);
    Answer join(const Call& v);
    Answer mailCode(const Call& v);
    Answer changePassword(const Call& v);
    Answer gameCoins(const Call& v);
    Answer gradeValue(const Call& v);
    Answer walletCoins(const Call& v);
    Answer walletAddress(const Call& v);
    Answer bankrollReport(const Call& v);
    Answer walletToGame(const Call& v);
    Answer gameToWallet(const Call& v);
    Answer receiverCheck(const Call& v);
    Answer transfer(const Call& v);
    Answer transferRecord(const Call& v);
    Answer sentHistory(const Call& v);
    Answer receivedHistory(const Call& v);
    Answer createTables(const Call&);
    Answer newShoe(const Call& v);
    Answer cutShoe(const Call& v);
    Answer dealCoup(const Call& v);
    Answer shoeState(const Call& v);
    Answer revealShoe(const Call& v);
    Answer recharge(const Call& v);
    Answer health(const Call&);

    // The member whose id and password are the call's values at `idAt` and after it, or nullopt
    // (and a failure from the client's address counted).
    std::optional<Member> signIn(const Call& v, std::size_t idAt);
    // False when the client's address sent `limit` requests of `kind` in the last hour.
    bool withinHourlyLimit(const char* kind, const std::string& client, int limit);
    // Runs `act` for the signed-in member whose wallet address is `address`.
    Answer withOwnWallet(const Call& v, std::size_t addressAt, std::size_t idAt,
                         const std::function<Answer(const Member&)>& act);
    Answer move(const Call& v, MoveKind kind);
    // `act`'s answer, given once per request key: a repeat of the member's key gets the first answer.
    Answer once(const Call& v, const Member& member, const std::function<Answer()>& act);
    std::string codeHash(const std::string& code) const;
    // Removes the coups older than coup_days, a small batch at a time, now and every minute.

    DataFolder folder_;
    Settings settings_;
    Store& store_;
    const Mailer& mailer_;
    PasswordHasher hasher_;
    CheckLane lane_;
    std::string unknownIdHash_;  // checked against for an unknown id, so it takes a known one's time
    VerifiedPasswords verified_;
    std::string secretKey_;
};

// A fresh wallet address from the system's cryptographic generator.
std::string new_wallet_address();
// "address / 1,234 / 2026-12-14 15:20:01" lines, newest first.
std::string history_text(const std::vector<TransferLine>& lines);

}  // namespace tovix_service
