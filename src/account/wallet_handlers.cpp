// The member panel: balances and grade, moves between wallet and game coins, transfers to
// other wallets, presets, the clipboard and the two histories.
#include "account/tform2.h"
#include "app/tform1.h"
#include "base/durations.h"
#include "base/number_text.h"
#include "platform/desktop.h"
#include "service/requests.h"
#include "service/web_page.h"
#include "storage/list_file.h"

#include <exception>

namespace {
// Moving and sending coins stop while game and wallet coins together are no more than this.
constexpr qint64 kBalanceFloor = 500000;

const QString kAboveHoldings = QStringLiteral("송금액이 보유금액보다 커서 실행이불가합니다.");
// The service's refusal while the member's table plays: shown as the service words it.
const QString kTableRunning = QString::fromUtf8(tovix_contract::words::kTableRunning);

}  // namespace

// ComboBox1Change indexes this table with the box's position, so the order must stay that of the
// box. 만 is 10,000 and 억 is 100,000,000, so 5억원 gives 500,000,000. An amount has to fit qint32,
// which ends at 2,147,483,647.
const std::array<TForm2::Preset, 10> TForm2::kPresets{{
    {"1만원", 10000},
    {"10만원", 100000},
    {"50만원", 500000},
    {"100만원", 1000000},
    {"500만원", 5000000},
    {"1000만원", 10000000},
    {"5000만원", 50000000},
    {"1억원", 100000000},
    {"5억원", 500000000},
    {"10억원", 1000000000},
}};

// Takes both halves of a pair as member pointers, so the number used in checks and the text on the
// panel are set from the same value.
void TForm2::showBalance(qint32 LoginState::*number, QString LoginState::*text, qint32 value)
{
    state.*number = value;
    state.*text = format_money(value);
}

// Four requests in a row, each needing the member's id and password. The numbers are cleared
// first, so an error part way, such as an answer without digits, leaves 0 in those not yet read
// instead of an old balance. Handlers that run from processMessages in between can see those
// zeros.
void TForm2::check_balancemClick()
{
    state.number_aa = 0;
    state.number_bb = 0;
    state.number_cc = 0;
    const QString game = askAsMember(Request::member_a);
    processMessages();
    showBalance(&LoginState::number_aa, &LoginState::number_a, numberOf(game));
    const QString grade = askAsMember(Request::member_b);
    processMessages();
    showBalance(&LoginState::number_bb, &LoginState::number_b, numberOf(grade));
    form1.showGradeBadge(state.number_bb);
    const QString wallet = askAsMember(Request::member_c);
    processMessages();
    showBalance(&LoginState::number_cc, &LoginState::number_c, numberOf(wallet));
    state.my_coin_address = askAsMember(Request::member_z);
    processMessages();
}

// Reads the balances again; the amount must not exceed what was held before the re-read.
bool TForm2::amountWithinHoldings(qint32 remembered)
{
    // Overwrites the balances in state. The old one survives only because `remembered` was passed
    // by value.
    check_balancemClick();
    desktop.pause(durations::kRecheckWaitMs);
    processMessages();
    // An amount equal to the old balance passes. With 900,000 remembered, 800,000 passes even if
    // the re-read finds 700,000; moveCoins catches that case with its own check of the new
    // balance.
    if (state.send_cash > remembered) {
        desktop.showMessage(kAboveHoldings);
        return false;
    }
    return true;
}

bool TForm2::atBalanceFloor() const
{
    // Widened before adding: two balances of 1,500,000,000 each fit qint32, but their sum does
    // not. A total of exactly 500,000 is still at the floor.
    return qint64(state.number_aa) + state.number_cc <= kBalanceFloor;
}

// Shared by both directions; `move` says which balance pays. The amount must pass against the
// balance from the first read and again against the one from the second, and only then is the
// request sent.
void TForm2::moveCoins(const Move& move)
{
    check_balancemClick();
    if (state.send_cash < 1) {
        desktop.showMessage(QStringLiteral("송금액이 0원이면 이전이불가합니다."));
        return;
    }
    if (atBalanceFloor()) {
        desktop.showMessage(move.floorMessage);
        return;
    }
    if (!amountWithinHoldings(state.*move.holdings))
        return;
    // A balance of 0 would fail the next check too for any amount of at least 1; this one gives it
    // a message of its own.
    if (state.*move.holdings < 1) {
        desktop.showMessage(QStringLiteral("지값에송금할 금액이 부족합니다."));
        return;
    }
    if (state.*move.holdings < state.send_cash) {
        desktop.showMessage(QStringLiteral("내 지값에송금할 금액이 부족합니다."));
        return;
    }
    // No messages are processed between the last comparison and this line, so the amount sent is
    // the amount that was compared.
    const QString answer = askAsMember(move.request, {QString::number(state.send_cash), newRequestKey()});
    processMessages();
    if (withoutLineBreaks(answer) == u"ok") {
        // Clearing the amount makes a second press stop at the check for less than 1 instead of
        // moving the same sum again.
        setSendCash(0);
        check_balancemClick();
        desktop.showMessage(QStringLiteral("성공적으로 변환되었습니다."));
    } else {
        check_balancemClick();
        // Only the refusal for a running table is shown in the service's words; every other answer
        // gets the general failure text.
        desktop.showMessage(withoutLineBreaks(answer) == kTableRunning ? kTableRunning
                                                                       : QStringLiteral("변환이 실패하였습니다."));
    }
}

void TForm2::SpeedButton10Click()
{
    // The coins leave the wallet, so the wallet balance is the one checked. Balance and request
    // must name the same direction.
    moveCoins({&LoginState::number_cc, Request::tovix_aacc,
               QStringLiteral("잔액이 500,000코인이하일때는 금액이동기능이 정지됩니다.")});
}

void TForm2::SpeedButton11Click()
{
    moveCoins({&LoginState::number_aa, Request::tovix_ccaa,
               QStringLiteral("잔액이 500,000 코인 이하일때는 금액이동기능이 정지됩니다.")});
}

// Asks for confirmation before any request, then refreshes the balances, looks up the receiver,
// compares the amount with the wallet balance and sends the transfer.
void TForm2::SpeedButton9Click()
{
    const QString question = QStringLiteral("[지갑송금 최종확인질문]\r\n수신자지갑주소:") + state.send_coin_address +
                             QStringLiteral("\r\n송금액:") + format_money(state.send_cash) +
                             QStringLiteral("\r\n위 내용으로 송금을 진행할까요?");
    if (!desktop.askYesCancel(question))
        return;
    check_balancemClick();
    if (state.send_cash < 1) {
        desktop.showMessage(QStringLiteral("송금액이 0원이면 송금이불가합니다."));
        return;
    }
    if (atBalanceFloor()) {
        desktop.showMessage(QStringLiteral("잔액이  500,000코인 이하일때는 타인지갑송금이 불허됩니다."));
        return;
    }
    // Covers the receiver lookup alone. An error there ends the transfer quietly before anything
    // is sent; errors in the later requests leave the handler.
    try {
        const QString known = withoutLineBreaks(ask(Request::member_zz, {state.send_coin_address}));
        desktop.pause(durations::kRecheckWaitMs);
        processMessages();
        if (known != u"1") {
            desktop.showMessage(QStringLiteral("수신자가 잘못되었습니다. 체크해주세요.s:\"") + known +
                                QStringLiteral("\" "));
            state.focus = QStringLiteral("send_coin_address");
            return;
        }
    } catch (const std::exception&) {
        return;
    }
    // my_coin_address was read again by check_balancemClick above, so the comparison uses the
    // address the service gave for this member.
    if (state.send_coin_address == state.my_coin_address) {
        desktop.showMessage(QStringLiteral("수신자와 송금자 지갑이 같으면 송금이 불가능합니다."));
        return;
    }
    if (!amountWithinHoldings(state.number_cc))
        return;
    // Copies, because the refresh after the transfer reads my_coin_address again and
    // setSendCash(0) clears the amount. The bank_a request further down must still carry the
    // values of the transfer itself.
    const QString sender = state.my_coin_address;
    const QString receiver = state.send_coin_address;
    const QString amount = QString::number(state.send_cash);
    const QString answer = withoutLineBreaks(
        ask(Request::tovix_zz, QStringList{sender, receiver, amount} + credentials() + QStringList{newRequestKey()}));
    processMessages();
    if (answer == u"ok") {
        setSendCash(0);
        check_balancemClick();
        desktop.showMessage(QStringLiteral("성공적으로 송금되었습니다."));
        ask(Request::bank_a, QStringList{sender, receiver, amount} + credentials());
    } else {
        check_balancemClick();
        desktop.showMessage(QStringLiteral("송금이 실패하였습니다."));
    }
}

void TForm2::ComboBox1Change(int index)
{
    state.ComboBox1 = index;
    // An index outside the table, such as -1 for no preset, leaves the amount alone and only moves
    // the focus.
    if (index >= 0 && index < int(kPresets.size()))
        setSendCash(kPresets[index].amount);
    state.focus = QStringLiteral("send_cash");
}

void TForm2::send_cashChange()
{
    state.ComboBox1 = -1;
}

void TForm2::SpeedButton7Click()
{
    desktop.setClipboardText(state.my_coin_address);
}

void TForm2::SpeedButton8Click()
{
    // Pasted as it is; SpeedButton9Click asks the service about the address before it sends coins.
    state.send_coin_address = desktop.clipboardText();
}

void TForm2::SpeedButton3Click()
{
    // Uses the address from the last check_balancemClick and makes no balance request of its own.
    state.ListBox1 = text_lines(ask(Request::bank_send, QStringList{state.my_coin_address} + credentials()));
}

void TForm2::SpeedButton5Click()
{
    state.ListBox2 = text_lines(ask(Request::bank_get, QStringList{state.my_coin_address} + credentials()));
}

void TForm2::showLarge(const QStringList& lines)
{
    // Both histories go to the same file, so opening one replaces the text of the other.
    const QString file = form1.gameFile(QStringLiteral("msg.txt"));
    list_file::write(file, lines);
    desktop.openFile(file);
}

void TForm2::SpeedButton13Click()
{
    // Shows the list as last fetched by SpeedButton3Click, without asking the service again.
    showLarge(state.ListBox1);
}

void TForm2::SpeedButton12Click()
{
    showLarge(state.ListBox2);
}
