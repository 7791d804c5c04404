// The requests of the game and the login window: one route table from path and keys to the
// handler, and the answer forms the client relies on.
#pragma once

#include "credentials.h"
#include "data_folder.h"
#include "mailer.h"
#include "query.h"
#include "store.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovix_service {

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
};

// Failure words: they never contain "ok", "true" or a digit, so no client check reads them as success.
namespace words {
inline constexpr const char* kBadRequest = "잘못된 요청입니다.";
inline constexpr const char* kUnknownPath = "없는 요청입니다.";
inline constexpr const char* kInternal = "error";
inline constexpr const char* kCredentials = "인증실패: 아이디나 비밀번호가 맞지 않습니다.";
inline constexpr const char* kNotOwner = "인증실패: 보내는 지갑주소가 회원의 지갑이 아닙니다.";
inline constexpr const char* kAmount = "금액이 올바르지 않습니다.";
inline constexpr const char* kShort = "잔액이 부족합니다.";
inline constexpr const char* kOverLimit = "받는 쪽 잔액이 한도를 넘게 됩니다.";
inline constexpr const char* kUnknownReceiver = "받는 지갑주소가 없습니다.";
inline constexpr const char* kSameWallet = "보내는 지갑과 받는 지갑이 같습니다.";
inline constexpr const char* kImpossibleReport = "보고거부: 나올 수 없는 보유금입니다.";
inline constexpr const char* kIdInvalid = "아이디는 이메일주소여야 하고 너무 길면 안 됩니다.";
inline constexpr const char* kIdTaken = "이미 가입되어있는 이메일주소입니다.";
inline constexpr const char* kPasswordRule = "암호가 규칙에 맞지 않습니다.";
inline constexpr const char* kCodeWrong = "암호변경코드가 올바르지 않거나 만료되었습니다.";
}  // namespace words

class Service {
public:
    Service(DataFolder folder, const Settings& settings, Store& store, const Mailer& mailer);

    // Answers one GET request: `path` as received, `rawQuery` the text after "?", undecoded;
    // `clientAddress` is the peer's address, or the one a trusted proxy forwarded.
    Answer handle(std::string_view path, std::string_view rawQuery, std::string_view clientAddress);
    // True for a path of the route table (only those reach the access log by name).
    bool knows(std::string_view path) const;

private:
    struct Route {
        std::string_view path;
        std::vector<std::string_view> keys;
        Answer (Service::*handler)(const std::vector<std::string>& values);
    };
    static const std::vector<Route>& routes();

    Answer homePage(const std::vector<std::string>&);
    Answer configurationText(const std::vector<std::string>&);
    Answer date(const std::vector<std::string>&);
    Answer login(const std::vector<std::string>& v);
    Answer idCheck(const std::vector<std::string>& v);
    Answer join(const std::vector<std::string>& v);
    Answer mailCode(const std::vector<std::string>& v);
    Answer changePassword(const std::vector<std::string>& v);
    Answer gameCoins(const std::vector<std::string>& v);
    Answer gradeValue(const std::vector<std::string>& v);
    Answer walletCoins(const std::vector<std::string>& v);
    Answer walletAddress(const std::vector<std::string>& v);
    Answer bankrollReport(const std::vector<std::string>& v);
    Answer walletToGame(const std::vector<std::string>& v);
    Answer gameToWallet(const std::vector<std::string>& v);
    Answer receiverCheck(const std::vector<std::string>& v);
    Answer transfer(const std::vector<std::string>& v);
    Answer transferRecord(const std::vector<std::string>& v);
    Answer sentHistory(const std::vector<std::string>& v);
    Answer receivedHistory(const std::vector<std::string>& v);
    Answer createTables(const std::vector<std::string>&);

    // The member whose id and password these are, or nullopt (and a failure counted).
    std::optional<Member> signIn(const std::string& rawId, const std::string& password);
    // Runs `act` for the signed-in member whose wallet address is `address`.
    Answer withOwnWallet(const std::vector<std::string>& v, std::size_t addressAt, std::size_t idAt,
                         const std::function<Answer(const Member&)>& act);
    Answer move(const std::vector<std::string>& v, MoveKind kind);
    std::string codeHash(const std::string& code) const;

    DataFolder folder_;
    Settings settings_;
    Store& store_;
    const Mailer& mailer_;
    PasswordHasher hasher_;
    VerifiedPasswords verified_;
    LoginThrottle throttle_;
    std::string secretKey_;
};

// A fresh wallet address from the system's cryptographic generator.
std::string new_wallet_address();
// "address / 1,234 / 2026-12-14 15:20:01" lines, newest first.
std::string history_text(const std::vector<TransferLine>& lines);

}  // namespace tovix_service
