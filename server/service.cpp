/*
 * Turns a request path and its query into a text answer. The route table names the keys a path
 * needs and its handler; answer() collects the values in that order, runs the handler and maps
 * exceptions to answers. Handlers read the values by position, so the order of keys in a route and
 * the indexes in its handler must change together. Most member requests go through signIn, which
 * accepts a recently verified password without hashing and otherwise takes a place in the lane for
 * a full check. Balances, shoes and codes live in the store, whose refusals become the words the
 * client knows.
 */
#include "service.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <iostream>

namespace tovix_service {

namespace {

constexpr int kHistoryLines = 1000;
// A longer request key is answered with 400 before the handler runs.
constexpr std::size_t kMaxRidBytes = 64;
constexpr std::int64_t kHour = 3600;

// Thrown by a sign-in that may not wait, to hand the whole request to a thread that may.
struct MustWait {};

// Refusals go out through here too, with status 200, so the client tells them from success by the
// body alone.
Answer text(std::string body)
{
    return {200, std::move(body)};
}

Answer number(std::int64_t value)
{
    return text(std::to_string(value) + "\n");
}

// An unknown member gets the same words as a failed sign-in. The switch has no default, so a
// compiler that checks enum switches can point out a Refusal added without its words.
Answer refusal_answer(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none: return text("ok");
    case Refusal::short_of_coins: return text(words::kShort);
    case Refusal::over_limit: return text(words::kOverLimit);
    case Refusal::impossible_report: return text(words::kImpossibleReport);
    case Refusal::bet_limits: return text(words::kBetLimits);
    case Refusal::bankroll_full: return text(words::kBankrollFull);
    case Refusal::shoe_state: return text(words::kShoeState);
    case Refusal::coup_number: return text(words::kCoupNumber);
    case Refusal::coup_changed: return text(words::kCoupChanged);
    case Refusal::not_revealed: return text(words::kNotRevealed);
    case Refusal::recharge_refused: return text(words::kRechargeRefused);
    case Refusal::recharge_too_soon: return text(words::kRechargeTooSoon);
    case Refusal::same_wallet: return text(words::kSameWallet);
    case Refusal::unknown_receiver: return text(words::kUnknownReceiver);
    case Refusal::not_owner: return text(words::kNotOwner);
    case Refusal::unknown_member: return text(words::kCredentials);
    case Refusal::table_running: return text(words::kTableRunning);
    }
    return text(words::kInternal);
}

std::int64_t unix_now()
{
    return std::int64_t(std::time(nullptr));
}

std::string local_time(std::int64_t seconds)
{
    const std::time_t t = seconds;
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would share one between threads.
    // The result is in the time zone of the host.
    localtime_r(&t, &local);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local);
    return out;
}

// Groups of three digits joined by commas, as the table shows coins (-5,000; 1,000,000).
std::string money(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in 1000000 that is at index 1 with 6 left and at index 4 with 3 left. Comparing
        // with sign keeps a comma from following the minus, so -500 stays as it is.
        if (i > sign && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string new_wallet_address()
{
    unsigned char raw[20];
    randombytes_buf(raw, sizeof raw);
    // Two hex digits for each of the 20 bytes and one place for the terminating zero that
    // sodium_bin2hex writes. With its prefix an address is 43 characters long.
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return std::string("tvx") + hex;
}

std::string history_text(const std::vector<TransferLine>& lines)
{
    std::string out;
    for (const TransferLine& line : lines)
        out += line.otherAddress + " / " + money(line.amount) + " / " + local_time(line.at) + "\n";
    return out;
}

// Members are initialised in the order the class declares them, and two depend on it:
// unknownIdHash_ needs hasher_, and secretKey_ needs folder_, because the folder parameter has
// been moved from by then. The settings are copied, but store and mailer are held by reference and
// must outlive the service. The text hashed for unknown ids is a random address that is not kept,
// and it is hashed by the same hasher as real passwords, so checking against it costs the same.
Service::Service(DataFolder folder, const Settings& settings, Store& store, const Mailer& mailer)
    : folder_(std::move(folder)),
      settings_(settings),
      store_(store),
      mailer_(mailer),
      hasher_(settings.passwordCost, settings.hashQueueLimit),
      lane_(2, settings.passwordChecksPerAddress, settings.passwordChecksWaiting),
      unknownIdHash_(hasher_.hash(new_wallet_address())),
      verified_(std::chrono::seconds(settings.verifiedPasswordSeconds)),
      secretKey_(store.sharedSecret("reset_code_key", folder_.secretKey()))
{
}

const std::vector<Service::Route>& Service::routes()
{
    // Built once, on first use, and constant afterwards, so pointers into it stay valid. A route
    // that names no Work gets mayWrite and is therefore not answered at once. Routes marked
    // readsOnly may still need a full password check; signIn then stops the call with MustWait.
    static const std::vector<Route> table = {
        {"/listbox4.txt", {}, &Service::configurationText, Work::readsOnly},
        {"/time.php", {}, &Service::date, Work::readsOnly},
        {"/member_check2.php", {"id", "mqyxx"}, &Service::login, Work::readsOnly},
        {"/member_check.php", {"id"}, &Service::idCheck},
        {"/member_join.php", {"id", "mqyxx"}, &Service::join},
        // The client also sends a code of its own making; it is ignored.
        {"/formmail.php", {"email"}, &Service::mailCode},
        {"/member_pass.php", {"id", "mqyxx", "code"}, &Service::changePassword},
        {"/member_a.php", {"id", "mqyxx"}, &Service::gameCoins, Work::readsOnly},
        {"/member_b.php", {"id", "mqyxx"}, &Service::gradeValue, Work::readsOnly},
        {"/member_c.php", {"id", "mqyxx"}, &Service::walletCoins, Work::readsOnly},
        {"/member_z.php", {"id", "mqyxx"}, &Service::walletAddress, Work::readsOnly},
        {"/point_a.php", {"id", "mqyxx", "mqyxa", "levelx"}, &Service::bankrollReport, Work::readsOnly},
        {"/shoe_new.php", {"id", "mqyxx"}, &Service::newShoe},
        {"/shoe_cut.php", {"id", "mqyxx", "shoe", "cut"}, &Service::cutShoe},
        {"/coup_deal.php",
         {"id", "mqyxx", "shoe", "coup", "p1cash", "b1cash", "p2cash", "b2cash", "p3cash", "b3cash", "picture_cash"},
         &Service::dealCoup},
        {"/shoe_state.php", {"id", "mqyxx"}, &Service::shoeState, Work::readsOnly},
        {"/shoe_reveal.php", {"id", "mqyxx", "shoe"}, &Service::revealShoe, Work::readsOnly},
        {"/recharge.php", {"id", "mqyxx"}, &Service::recharge},
        {"/tovix_aacc.php", {"id", "mqyxx", "mqyxa"}, &Service::walletToGame},
        {"/tovix_ccaa.php", {"id", "mqyxx", "mqyxc"}, &Service::gameToWallet},
        {"/member_zz.php", {"mqyxz"}, &Service::receiverCheck, Work::readsOnly},
        {"/tovix_zz.php", {"mqyxz", "mqyxzz", "mqyxc", "id", "mqyxx"}, &Service::transfer},
        {"/bank_a.php", {"sendx", "getx", "mqyxc", "id", "mqyxx"}, &Service::transferRecord, Work::readsOnly},
        {"/bank_send.php", {"sendx", "id", "mqyxx"}, &Service::sentHistory},
        {"/bank_get.php", {"getx", "id", "mqyxx"}, &Service::receivedHistory},
        {"/db_create.php", {}, &Service::createTables},
        {"/healthz", {}, &Service::health},
        {"/", {}, &Service::homePage, Work::readsOnly},
    };
    return table;
}

const Service::Route* Service::route(std::string_view path)
{
    for (const Route& candidate : routes())
        if (candidate.path == path)
            return &candidate;
    return nullptr;
}

bool Service::knows(std::string_view path) const
{
    return route(path) != nullptr;
}

Answer Service::handle(std::string_view path, std::string_view rawQuery, std::string_view clientAddress)
{
    // The optional holds an answer here: both ways to nullopt in answer() need mayWait to be
    // false.
    return *answer(path, rawQuery, clientAddress, true);
}

std::optional<Answer> Service::answerAtOnce(std::string_view path, std::string_view rawQuery,
                                            std::string_view clientAddress)
{
    return answer(path, rawQuery, clientAddress, false);
}

// Finds the route, decides whether the call may run on this thread, checks the query and then runs
// the handler. Nullopt means the caller has to repeat the whole request through handle, so a
// handler marked readsOnly must not change anything before its signIn.
std::optional<Answer> Service::answer(std::string_view path, std::string_view rawQuery, std::string_view clientAddress,
                                      bool mayWait)
{
    const Route* route = Service::route(path);
    if (!route)
        return Answer{404, words::kUnknownPath};
    // Reads alone are not enough: when the store's reads leave this host, even a readsOnly route
    // is passed on. An unknown path has already been answered, since its 404 needs no store.
    if (!mayWait && !(route->work == Work::readsOnly && store_.readsStayOnHost()))
        return std::nullopt;
    const auto query = Query::parse(rawQuery);
    if (!query)
        return Answer{400, words::kBadRequest};
    Call call{{}, std::string(clientAddress), mayWait, std::nullopt};
    // The values are appended in the route's key order, which is what gives v[0], v[1] and so on
    // their meaning. One absent key refuses the request before the handler starts.
    for (std::string_view key : route->keys) {
        auto value = query->value(key);
        if (!value)
            return Answer{400, words::kBadRequest};
        call.values.push_back(std::move(*value));
    }
    // The request key is optional for each route, but when sent it must hold 1 to 64 bytes. Only
    // handlers that go through once() make use of it.
    call.rid = query->value("rid");
    if (call.rid && (call.rid->empty() || call.rid->size() > kMaxRidBytes))
        return Answer{400, words::kBadRequest};
    try {
        return (this->*route->handler)(call);
    } catch (const MustWait&) {
        return std::nullopt;
    } catch (const HashingBusy&) {
        // Too much hashing at once is an ordinary answer with status 200, which the client can
        // read as a request to try later.
        return text(words::kBusy);
    } catch (const StoreUnavailable& error) {
        // Nothing was done: a proxy may send the request to another host.
        std::cerr << "tovix-service: " << route->path << ": " << error.what() << std::endl;
        return Answer{503, words::kInternal};
    } catch (const std::exception& error) {
        std::cerr << "tovix-service: " << route->path << ": " << error.what() << std::endl;
        // Unlike the 503 above, this status makes no promise that nothing was done. The handler
        // for StoreUnavailable has to stand before this general one, because the first matching
        // catch wins.
        return Answer{500, words::kInternal};
    }
}

// Looks for a remembered password first, then takes a turn in the lane, runs one hash and records
// the outcome. The password must directly follow the id in the route's keys.
std::optional<Member> Service::signIn(const Call& v, std::size_t idAt)
{
    const std::string id = lower_ascii(v[idAt]);
    const std::string& password = v[idAt + 1];
    const std::string& client = v.client;
    if (!valid_member_id(id))
        return std::nullopt;
    auto member = store_.findMember(id);
    // A password verified a moment ago passes without a wait, so guesses from elsewhere never stop
    // the member's own game.
    const auto steadyNow = Clock::now();
    // The member's current hash is part of the question, so the remembered password is tied to the
    // hash it was verified against.
    if (member && verified_.recall(id, member->passwordHash, password, steadyNow))
        return member;
    // Thrown before a turn is taken or a failure counted, so the repeat on a thread that may wait
    // starts afresh.
    if (!v.mayWait)
        throw MustWait();
    // Every check of unknown outcome takes a place in the lane and the time of one argon2id run,
    // an unknown id and a held one included, so neither the answer nor its time tells who is a member.
    CheckLane::Turn turn(lane_, client);
    // Without a place in the lane the sign-in fails like a wrong password, but no failure is
    // recorded. The turn is a local object and lasts until this method returns, through the hash
    // and the writes after it.
    if (!turn)
        return std::nullopt;
    if (!member) {
        // The result is dropped on purpose; only the time of the run matters.
        hasher_.verify(unknownIdHash_, password);
        return std::nullopt;
    }
    const std::int64_t now = unix_now();
    // 0 when this address has no failures of this id to forget.
    const std::int64_t blockedUntil = store_.signInBlockedUntil(id, client);
    const bool device = store_.knownDevice(id, client);
    // Guesses from many addresses hold up only addresses the member never signed in from.
    const bool held = blockedUntil > now ||
                      (!device && store_.memberFailures(id, now - kHour) >= settings_.memberFailuresAllowed);
    // Run even when the sign-in is held, so a held request takes as long as a checked one.
    const bool match = hasher_.verify(member->passwordHash, password);
    // While held, even the right password is refused, and a wrong one is not counted, so tries
    // made during the wait do not lengthen it.
    if (held)
        return std::nullopt;
    if (match) {
        // The time was taken before the hash ran, so the remembered period starts there and not at
        // the end of the check.
        verified_.remember(id, member->passwordHash, password, steadyNow);
        // Saves a write for the usual sign-in, which has no failures to clear.
        if (blockedUntil > 0)
            store_.signInSucceeded(id, client);
        store_.rememberDevice(id, client, now);
        return member;
    }
    // Reached only by a wrong password for a known id that was not held.
    store_.signInFailed(id, client, now, {settings_.loginFailuresAllowed, settings_.loginDelayMaxSeconds});
    return std::nullopt;
}

// Each kind is counted apart. mailCode and changePassword pass the same kind and the same limit,
// so asking for codes and entering them draw on one allowance.
bool Service::withinHourlyLimit(const char* kind, const std::string& client, int limit)
{
    return store_.countRequest(kind, client, unix_now(), kHour, limit);
}

Answer Service::homePage(const Call&)
{
    return text("토빅스 서비스입니다. 최신버전과 문의는 서비스 운영자에게 연락해 주세요.\n");
}

Answer Service::configurationText(const Call&)
{
    return text(folder_.configurationTextContent());
}

Answer Service::date(const Call&)
{
    return text(local_time(unix_now()));
}

Answer Service::login(const Call& v)
{
    // A held sign-in, or one that found no place in the lane, also reads as 0.
    return text(signIn(v, 0) ? "1\n" : "0\n");
}

Answer Service::idCheck(const Call& v)
{
    const std::string id = lower_ascii(v[0]);
    // The answer tells whether an id is taken, so one address may ask only so often.
    if (!withinHourlyLimit("id_check", v.client, settings_.idChecksPerAddressHour))
        return text(words::kTooMany);
    // An id that can never be registered is reported as taken.
    if (!valid_member_id(id) || store_.findMember(id))
        return text("1\n");
    return text("0\n");
}

// Registers a member after the checks of form, of a taken id and of the hourly limit; the costly
// hash comes after them, so a request they turn away does not pay for it.
Answer Service::join(const Call& v)
{
    const std::string id = lower_ascii(v[0]);
    if (!valid_member_id(id))
        return text(words::kIdInvalid);
    if (password_problem(v[1]) != PasswordProblem::none)
        return text(words::kPasswordRule);
    if (store_.findMember(id))
        return text(words::kIdTaken);
    if (!withinHourlyLimit("registration", v.client, settings_.registrationsPerAddressHour))
        return text(words::kTooMany);
    Member member;
    member.id = id;
    member.passwordHash = hasher_.hash(v[1]);
    member.joinedAt = unix_now();
    // A second try covers the unlikely draw of an address already held.
    for (int attempt = 0; attempt < 3; ++attempt) {
        member.walletAddress = new_wallet_address();
        if (store_.addMember(member))
            return text("true");
        // addMember can fail for the id or for the address. If the id is now present, another join
        // won the race since the check above; otherwise the loop draws a new address. The password
        // hash is reused between tries.
        if (store_.findMember(id))
            return text(words::kIdTaken);
    }
    // Reached when three tries added no member and the id is still free.
    return {500, words::kInternal};
}

// A keyed BLAKE2b hash of the code. Codes have only 100 million possible values, so a plain hash
// could be searched through quickly; with the key, a stored hash cannot be tested without the
// secret. The result is 32 raw bytes that may include zeros, so it is built with an explicit
// length and is not printable text.
std::string Service::codeHash(const std::string& code) const
{
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(code.data()), code.size(),
                       reinterpret_cast<const unsigned char*>(secretKey_.data()), secretKey_.size());
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

Answer Service::mailCode(const Call& v)
{
    // The same answer for every address, so the request tells no one who is a member.
    // Counted before the member is looked up, so the limit tells no one either.
    if (!withinHourlyLimit("password_change", v.client, settings_.passwordChangesPerAddressHour))
        return text(words::kTooMany);
    const std::string id = lower_ascii(v[0]);
    if (!valid_member_id(id) || !store_.findMember(id))
        return text("ok");
    // Eight digits and the terminating zero. The draw runs from 0 to 99999999 and is padded, so 42
    // becomes 00000042.
    char code[9];
    std::snprintf(code, sizeof code, "%08u", unsigned(randombytes_uniform(100000000)));
    const CodePolicy policy{settings_.resetCodeSeconds, settings_.resetCodeAttempts, settings_.resetCodeIntervalSeconds,
                            settings_.resetCodesPerDay};
    // A member asking from where it signed in before has codes of its own, which strangers'
    // requests and guesses never use up.
    if (!store_.putResetCode(id, codeHash(code), unix_now(), policy, store_.knownDevice(id, v.client)))
        return text("ok");
    // Rounded up to whole minutes: 600 seconds give 10, 601 give 11.
    const std::int64_t minutes = (settings_.resetCodeSeconds + 59) / 60;
    const std::string body = std::string("토빅스 암호변경코드: ") + code + "\n\n" + "이 코드는 " +
                             std::to_string(minutes) + "분 동안 " + std::to_string(settings_.resetCodeAttempts) +
                             "번까지 입력할 수 있습니다.\n" + "암호변경을 요청하지 않으셨다면 이 메일을 무시하세요.\n";
    try {
        mailer_.send(id, "토빅스 암호변경코드", body);
    } catch (const std::exception& error) {
        // A failed mail is only logged and the caller still gets ok, because another answer would
        // show that the id belongs to a member. The code has been stored by then.
        std::cerr << "tovix-service: mail not sent: " << error.what() << std::endl;
    }
    return text("ok");
}

Answer Service::changePassword(const Call& v)
{
    const std::string id = lower_ascii(v[0]);
    // Checked before the code, so a new password that breaks the rule does not cost one of the
    // code's attempts.
    if (password_problem(v[1]) != PasswordProblem::none)
        return text(words::kPasswordRule);
    // The same words as for a wrong code, so this answer does not single out the id.
    if (!valid_member_id(id))
        return text(words::kCodeWrong);
    if (!withinHourlyLimit("password_change", v.client, settings_.passwordChangesPerAddressHour))
        return text(words::kTooMany);
    // Hashing the new password is costly, so it happens only after the code is found right.
    const std::string code = codeHash(v[2]);
    // Read once and given to both store calls below, so the check and the change look at the same
    // set of codes, the member's own or the one for strange addresses.
    const bool device = store_.knownDevice(id, v.client);
    if (store_.checkResetCode(id, code, unix_now(), device) != CodeCheck::matches)
        return text(words::kCodeWrong);
    const std::string newHash = hasher_.hash(v[1]);
    // The code is given again because hashing took time since the check: it may have expired or
    // been used by a parallel request meanwhile. Only the result changed means the new password is
    // in place.
    if (store_.changePassword(id, code, newHash, unix_now(), device) != CodeCheck::changed)
        return text(words::kCodeWrong);
    // Clears the failures of this address, so earlier wrong tries do not hold up the first sign-in
    // with the new password.
    store_.signInSucceeded(id, v.client);
    // The mailed code proves the member is here, as a sign-in would.
    store_.rememberDevice(id, v.client, unix_now());
    return text("ok");
}

Answer Service::gameCoins(const Call& v)
{
    const auto member = signIn(v, 0);
    // Both outcomes have status 200; the client sees either a number with a line end or the
    // credential words.
    return member ? number(member->balances.game) : text(words::kCredentials);
}

Answer Service::gradeValue(const Call& v)
{
    const auto member = signIn(v, 0);
    // The member's stake total is stored and the grade derived on each request, so 1,234,567 coins
    // staked answer 1234.
    return member ? number(grade(member->balances.staked)) : text(words::kCredentials);
}

Answer Service::walletCoins(const Call& v)
{
    const auto member = signIn(v, 0);
    return member ? number(member->balances.wallet) : text(words::kCredentials);
}

Answer Service::walletAddress(const Call& v)
{
    const auto member = signIn(v, 0);
    return member ? text(member->walletAddress) : text(words::kCredentials);
}

Answer Service::bankrollReport(const Call& v)
{
    // The service deals every coup, so a report can only agree with the game coins it holds.
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    const auto bankroll = parse_coins(v[2]);
    // The second value only has to be a well-formed coin count; it is not compared with anything.
    // Only the first must equal the stored game coins.
    if (!bankroll || !parse_coins(v[3]) || *bankroll != member->balances.game)
        return text(words::kImpossibleReport);
    return text("ok");
}

Answer Service::newShoe(const Call& v)
{
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    // Shuffled before the store is asked, so no lock waits for the shuffle.
    ShoeRecord shoe = build_shoe(0, unix_now());
    // The answer is built only after the store has accepted the shoe; a refused one is simply
    // dropped.
    const Refusal refusal = store_.addShoe(member->id, shoe);
    return refusal == Refusal::none ? text(new_shoe_answer(shoe)) : refusal_answer(refusal);
}

Answer Service::cutShoe(const Call& v)
{
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    const auto number = parse_amount(v[2]);
    const auto cut = parse_coins(v[3]);
    // Shoe numbers start at 1 and so parse as amounts, while a cut may be 0. The range check also
    // comes before the cut is narrowed to int below.
    if (!number || !cut || *cut >= kCutPositions)
        return text(words::kBadRequest);
    ShoeRecord shoe;
    const Refusal refusal = store_.cutShoe(member->id, *number, int(*cut), shoe);
    return refusal == Refusal::none ? text(cut_answer(shoe)) : refusal_answer(refusal);
}

// Deals one coup for a member known by a remembered password or by a full sign-in. The store
// receives the id with the password hash, and answers unknown_member when the two no longer belong
// together.
Answer Service::dealCoup(const Call& v)
{
    // A password remembered is taken with its hash, which the coup's own read checks, so a coup
    // of a playing table reads the member once.
    const std::string id = lower_ascii(v[0]);
    const auto signedInHash = [&]() -> std::optional<std::string> {
        const auto member = signIn(v, 0);
        return member ? std::optional(member->passwordHash) : std::nullopt;
    };
    std::optional<std::string> passwordHash = verified_.recalledHash(id, v[1], Clock::now());
    const bool remembered = passwordHash.has_value();
    // The assignment runs only when nothing was remembered; an empty result then means the sign-in
    // failed.
    if (!remembered && !(passwordHash = signedInHash()))
        return text(words::kCredentials);
    const auto shoe = parse_amount(v[2]);
    const auto coup = parse_amount(v[3]);
    // Seven boxes in the order of the route's keys, from p1cash to picture_cash. Adding a key
    // ahead of them shifts these indexes.
    const auto bets = parse_bets({v[4], v[5], v[6], v[7], v[8], v[9], v[10]});
    // Malformed numbers are reported before malformed bets, which have words of their own.
    if (!shoe || !coup)
        return text(words::kBadRequest);
    if (!bets)
        return text(words::kBetLimits);
    // Read once per request, so a second try below is judged by the same limits as the first.
    const TableLimits limits = folder_.tableLimits();
    CoupRecord record;
    Refusal refusal = store_.dealCoup(id, *passwordHash, *shoe, *coup, *bets, limits, unix_now(), record);
    // The hash remembered is no longer the member's (a new password, or the same one set again):
    // the password is checked afresh.
    if (refusal == Refusal::unknown_member && remembered) {
        // At most one repeat, and only for a remembered hash: one that signIn has just returned
        // was read from the store in this same request, so a refusal of it is final.
        if (!(passwordHash = signedInHash()))
            return text(words::kCredentials);
        refusal = store_.dealCoup(id, *passwordHash, *shoe, *coup, *bets, limits, unix_now(), record);
    }
    return refusal == Refusal::none ? text(coup_answer(record)) : refusal_answer(refusal);
}

Answer Service::shoeState(const Call& v)
{
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    return text(state_answer(store_.newestShoe(member->id), member->balances.game));
}

Answer Service::revealShoe(const Call& v)
{
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    const auto number = parse_amount(v[2]);
    if (!number)
        return text(words::kBadRequest);
    std::int64_t newest = 0;
    const auto shoe = store_.findShoe(member->id, *number, newest);
    // A shoe that does not exist and one still in play get the same answer. The newest number is
    // filled in by findShoe and lets may_reveal judge the shoe against it.
    if (!shoe || !may_reveal(*shoe, newest))
        return text(words::kNotRevealed);
    return text(reveal_answer(*shoe));
}

Answer Service::recharge(const Call& v)
{
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    std::int64_t bankroll = 0;
    // The waiting time is passed in seconds, so a setting of 24 hours becomes 86400. The new
    // bankroll comes back through the last argument and is used only without a refusal.
    const Refusal refusal = store_.recharge(member->id, folder_.tableLimits(), settings_.rechargeHours * kHour,
                                            unix_now(), bankroll);
    return refusal == Refusal::none ? text("ok\nbankroll=" + std::to_string(bankroll) + "\n") : refusal_answer(refusal);
}

Answer Service::move(const Call& v, MoveKind kind)
{
    const auto member = signIn(v, 0);
    if (!member)
        return text(words::kCredentials);
    const auto amount = parse_amount(v[2]);
    // Checked before once(), so a malformed amount does not use up the request key and the client
    // can send the key again with a proper one.
    if (!amount)
        return text(words::kAmount);
    // The lambda captures by reference, which holds because once() runs it before returning and
    // does not keep it.
    return once(v, *member, [&] {
        return refusal_answer(store_.moveCoins(member->id, kind, *amount, unix_now(), settings_.tableActiveSeconds));
    });
}

// Claims the key first, then acts, then stores the answer; the claim has to come first so that two
// copies of one request cannot both move coins. Without a key each request acts.
Answer Service::once(const Call& v, const Member& member, const std::function<Answer()>& act)
{
    if (!v.rid)
        return act();
    // A key taken by a request still running, or by one that failed midway, is never run again.
    if (const auto kept = store_.claimRequestKey(member.id, *v.rid, unix_now()))
        return kept->empty() ? text(words::kBusy) : text(*kept);
    Answer answer = act();
    // Only the body is kept, so a repeat goes out with status 200. Refusals are kept as well:
    // after one for too few coins the same key repeats that refusal, and a new try needs a new
    // key. If act throws, this line is not reached and the key stays without an answer.
    store_.keepAnswer(member.id, *v.rid, answer.body);
    return answer;
}

Answer Service::walletToGame(const Call& v)
{
    return move(v, MoveKind::wallet_to_game);
}

Answer Service::gameToWallet(const Call& v)
{
    return move(v, MoveKind::game_to_wallet);
}

Answer Service::receiverCheck(const Call& v)
{
    return text(store_.findByAddress(v[0]) ? "1" : "0\n");
}

Answer Service::withOwnWallet(const Call& v, std::size_t addressAt, std::size_t idAt,
                              const std::function<Answer(const Member&)>& act)
{
    const auto member = signIn(v, idAt);
    if (!member)
        return text(words::kCredentials);
    // Compared only after the sign-in, so the words for a foreign address reach signed-in members
    // alone. The comparison is exact, with no change of case.
    if (member->walletAddress != v[addressAt])
        return text(words::kNotOwner);
    return act(*member);
}

Answer Service::transfer(const Call& v)
{
    // The keys are sender address, receiver address, amount, id and password, so the id stands at
    // 3; the two history routes have it at 1.
    return withOwnWallet(v, 0, 3, [&](const Member& member) {
        const auto amount = parse_amount(v[2]);
        if (!amount)
            return text(words::kAmount);
        // The request key is claimed under the member's id, after the ownership and amount checks
        // have passed.
        return once(v, member,
                    [&] { return refusal_answer(store_.transfer(member.id, v[0], v[1], *amount, unix_now())); });
    });
}

Answer Service::transferRecord(const Call& v)
{
    // The transfer itself wrote both history lines; this request records nothing.
    return withOwnWallet(v, 0, 3, [](const Member&) { return text("ok"); });
}

Answer Service::sentHistory(const Call& v)
{
    return withOwnWallet(v, 0, 1, [&](const Member& member) {
        // Uses the address stored for the member, which withOwnWallet has just found equal to the
        // one sent.
        return text(history_text(store_.sentFrom(member.walletAddress, kHistoryLines)));
    });
}

Answer Service::receivedHistory(const Call& v)
{
    return withOwnWallet(v, 0, 1, [&](const Member& member) {
        return text(history_text(store_.receivedBy(member.walletAddress, kHistoryLines)));
    });
}

Answer Service::health(const Call&)
{
    // A named local, so the time limit stays in force until healthy() has returned; a temporary
    // would end on this line.
    const AnswerBy withinTime(AnswerBy::Clock::now() + kHealthWithin);
    if (store_.healthy())
        return text("ok");
    // The status differs here, unlike in the coin refusals, so a monitor can judge by it without
    // reading the body.
    return Answer{503, words::kInternal};
}

Answer Service::createTables(const Call&)
{
    store_.createTables();
    return text("ok");
}

}  // namespace tovix_service
