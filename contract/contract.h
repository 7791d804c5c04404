// What the game and its service must agree on: the password rule, the returns of the boxes and
// the bound of one coup's return, and the words the service refuses with. Plain C++, no Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovix_contract {

inline constexpr std::size_t kShortestPassword = 7;
inline constexpr std::size_t kLongestPassword = 20;

enum class PasswordProblem { none, too_long, too_short, forbidden_character };
// The password rule of registration and password change: lengths count bytes of UTF-8; the
// first rule broken, in this order: length above 20, below 7, a forbidden character.
PasswordProblem password_problem(std::string_view utf8Password);

// What a winning box returns per coin staked, the stake included. A Banker win with 6 returns
// the Banker stake and half of it (rounded down).
inline constexpr std::int64_t kMainReturn = 2;
inline constexpr std::int64_t kTieReturn = 9;
inline constexpr std::int64_t kSuper6Return = 13;
inline constexpr std::int64_t kPairReturn = 12;
inline constexpr std::int64_t kPictureReturn = 9;

struct BoxStakes {
    std::int64_t player = 0;
    std::int64_t banker = 0;
    std::int64_t tie = 0;
    std::int64_t super6 = 0;
    std::int64_t playerPair = 0;
    std::int64_t bankerPair = 0;
    std::int64_t picture = 0;
};

// The largest amount one coup can return for these stakes.
std::int64_t largest_return(const BoxStakes& stakes);

// The largest return a coup can bring when `stake` coins lie on the boxes, each box within its
// limit (`mainLimit` for Player and Banker, `sideLimit` for the others); nullopt when the boxes
// cannot hold that much.
std::optional<std::int64_t> largest_return_for_stake(std::int64_t stake, std::int64_t mainLimit,
                                                     std::int64_t sideLimit);

// The service's refusals. None contains "ok", "true" or a digit, so no check of the game reads
// one as success.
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
inline constexpr const char* kImpossibleReport = "보고거부: 서비스가 가진 보유금과 다릅니다.";
inline constexpr const char* kIdInvalid = "아이디는 이메일주소여야 하고 너무 길면 안 됩니다.";
inline constexpr const char* kIdTaken = "이미 가입되어있는 이메일주소입니다.";
inline constexpr const char* kPasswordRule = "암호가 규칙에 맞지 않습니다.";
inline constexpr const char* kCodeWrong = "암호변경코드가 올바르지 않거나 만료되었습니다.";
inline constexpr const char* kTooMany = "요청이 너무 많습니다. 잠시 후 다시 시도해 주세요.";
inline constexpr const char* kBusy = "서비스가 바쁩니다. 잠시 후 다시 시도해 주세요.";
inline constexpr const char* kTableRunning =
    "게임이 진행중인 동안에는 지갑과 게임코인 사이의 이동이 불가합니다. 게임을 마친 뒤 잠시 후 다시 시도해 주세요.";
inline constexpr const char* kBetLimits = "배팅금액이 테이블의 최소배팅이나 한도에 맞지 않습니다.";
inline constexpr const char* kBankrollFull = "이 배팅으로는 보유금이 한도를 넘을 수 있습니다.";
inline constexpr const char* kShoeState = "지금의 슈에서는 할 수 없는 요청입니다. 새 슈로 다시 시작해 주세요.";
inline constexpr const char* kCoupNumber = "순서에 맞지 않는 게임 번호입니다.";
inline constexpr const char* kCoupChanged = "이미 진행된 게임의 배팅과 다릅니다.";
inline constexpr const char* kNotRevealed = "아직 진행중인 슈는 공개할 수 없습니다.";
inline constexpr const char* kRechargeRefused =
    "재충전할 수 없습니다: 보유금이 재충전 금액보다 적고 지갑이 비어 있을 때만 재충전됩니다.";
inline constexpr const char* kRechargeTooSoon = "재충전은 정해진 시간에 한 번만 됩니다. 나중에 다시 시도해 주세요.";
}  // namespace words

}  // namespace tovix_contract
