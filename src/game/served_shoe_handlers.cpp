// The shoe the service holds while a member plays against it: the table asks for a new shoe,
// the cut and every coup, shows what it is answered and, once the shoe is over, checks the
// revealed order against the commitment it was given before the cut.
#include "app/tform1.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "contract.h"
#include "game/burn.h"
#include "game/coup.h"
#include "game/coup_fields.h"
#include "game/shoe_check.h"
#include "platform/desktop.h"
#include "service/requests.h"
#include "storage/file_io.h"
#include "storage/game_files.h"
#include "storage/ini_file.h"
#include "storage/list_file.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {
const QString kPreviousReleaseShoe = QStringLiteral(
    "이전 버전에서 저장한 슈는 쓰지 않습니다. 다음 게임에 서비스가 새 슈를 섞어 줍니다.");
const QString kRechargeRefused = QStringLiteral("재충전이 되지 않았습니다. ");
constexpr qsizetype kShoeChecksKept = 5;

using Fields = QHash<QString, QString>;

std::optional<qint32> number_field(const Fields& fields, const QString& key)
{
    bool fits = false;
    const qint32 value = fields.value(key).toInt(&fits);
    return fits ? std::optional(value) : std::nullopt;
}

// Card codes joined by blanks; nullopt when one of them is not a card.
std::optional<QList<int>> card_list(const QString& text)
{
    QList<int> codes;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        bool number = false;
        const int code = word.toInt(&number);
        if (!number || !is_card_code(code))
            return std::nullopt;
        codes.append(code);
    }
    return codes;
}

QString joined(const QList<int>& codes)
{
    QStringList words;
    for (int code : codes)
        words.append(QString::number(code));
    return words.join(u' ');
}

// card1..card6 as answered ("24 103 0 31 20 45"): six codes, 0 only for a third card.
std::optional<std::array<int, 6>> answered_cards(const QString& text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 6)
        return std::nullopt;
    std::array<int, 6> cards{};
    for (int i = 0; i < 6; ++i) {
        bool number = false;
        const int code = words[i].toInt(&number);
        const bool third = i == 2 || i == 5;
        if (!number || !(is_card_code(code) || (third && code == 0)))
            return std::nullopt;
        cards[std::size_t(i)] = code;
    }
    return cards;
}

// The cards in dealing order: card1, card4, card2, card5, then the third cards drawn.
QList<int> dealing_order(const std::array<int, 6>& cards)
{
    QList<int> order;
    for (std::size_t slot : {0u, 3u, 1u, 4u, 2u, 5u})
        if (cards[slot] != 0)
            order.append(cards[slot]);
    return order;
}

// Deals the answered cards again by the third-card rules into `coup`, in dealing order: true
// when the rules give each card the place the service gave it.
bool dealt_by_the_rules(const std::array<int, 6>& cards, Coup& coup)
{
    const QList<int> order = dealing_order(cards);
    qsizetype next = 0;
    bool ranOut = false;
    deal_coup(
        [&] {
            ranOut = ranOut || next >= order.size();
            return ranOut ? 0 : order[next++];
        },
        coup);
    return !ranOut && next == order.size() && coup.cards == cards;
}

// Why the service refused a recharge, in its own words; other text (an error page may repeat
// the request) is not shown.
QString recharge_refusal(const QString& answer)
{
    const QString said = withoutLineBreaks(answer).trimmed();
    for (const char* word : {tovix_contract::words::kRechargeRefused, tovix_contract::words::kRechargeTooSoon,
                             tovix_contract::words::kCredentials})
        if (said == QString::fromUtf8(word))
            return said;
    return {};
}

bool is_hex_digest(const QString& text)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    return digest.match(text).hasMatch();
}

QString verdict_text(shoe_check::Verdict verdict)
{
    switch (verdict) {
    case shoe_check::Verdict::fair: return QStringLiteral("검증됨: 약속한 순서 그대로 나왔습니다.");
    case shoe_check::Verdict::bad_commitment:
        return QStringLiteral("검증 실패: 공개된 순서가 처음에 받은 약속(해시)과 다릅니다.");
    case shoe_check::Verdict::bad_order: return QStringLiteral("검증 실패: 공개된 순서가 8덱 슈가 아닙니다.");
    case shoe_check::Verdict::bad_cut: return QStringLiteral("검증 실패: 공개된 커팅 위치가 보낸 위치와 다릅니다.");
    case shoe_check::Verdict::bad_card:
        return QStringLiteral("검증 실패: 보여 준 카드가 약속한 순서에서 나오지 않았습니다.");
    }
    return {};
}
}  // namespace

bool TForm1::dealtByService() const
{
    return !offline && !memberId().isEmpty();
}

qsizetype TForm1::cardsLeft() const
{
    if (!dealtByService())
        return state.ListBox3.size();
    return state.servedShoe > 0 ? state.servedLeft : 0;
}

std::optional<QHash<QString, QString>> TForm1::askServed(Request request, const QStringList& values)
{
    QStringList all{memberId(), memberPassword()};
    all.append(values);
    const QString answer = askMemberRequest(request, all);
    auto fields = ok_fields(answer);
    if (!fields)
        stopGame(answer);
    return fields;
}

// The shoe the service builds and shuffles; the table holds its number and commitment only.
void TForm1::askNewShoe()
{
    retireServedShoe();
    state.ListBox2.clear();
    state.ListBox3.clear();
    const auto fields = askServed(Request::shoe_new, {});
    if (!fields)
        return;
    const auto number = number_field(*fields, QStringLiteral("shoe"));
    const auto cards = number_field(*fields, QStringLiteral("cards"));
    const QString commit = fields->value(QStringLiteral("commit"));
    if (!number || *number <= 0 || !cards || *cards < 0 || *cards > kShoeSize || !is_hex_digest(commit)) {
        stopGame({});
        return;
    }
    state.servedShoe = *number;
    state.servedCoups = 0;
    state.servedLeft = *cards;
    state.servedCommit = commit;
    state.servedCut = -1;
    state.servedShown.clear();
    startTrainingShoe();
    state.Label4 = QString::number(*cards);
    state.cardall_count = state.Label4;
    revealRetiredShoes();
}

// The service cuts at the slider, opens the first card and burns; the answer is what the player
// is shown. Nullopt when the game stopped.
std::optional<TForm1::BurnCards> TForm1::askCut()
{
    const qint32 cut = state.TrackBar1;
    const auto fields = askServed(Request::shoe_cut, {QString::number(state.servedShoe), QString::number(cut)});
    if (!fields)
        return std::nullopt;
    const auto shoe = number_field(*fields, QStringLiteral("shoe"));
    const auto first = card_list(fields->value(QStringLiteral("first")));
    const auto burnt = card_list(fields->value(QStringLiteral("burnt")));
    const auto left = number_field(*fields, QStringLiteral("left"));
    // The table shows as many burnt cards as the first card's rank says, and no other number.
    const bool agrees = shoe == state.servedShoe && first && first->size() == 1 && burnt && left && *left >= 0 &&
                        *left <= kShoeSize - 1 - burnt->size() && burnt->size() == burn_count(first->first());
    if (!agrees) {
        stopGame({});
        return std::nullopt;
    }
    state.servedCut = cut;
    state.servedLeft = *left;
    state.servedShown = joined(*first + *burnt);
    return BurnCards{first->first(), *burnt};
}

// Coup number servedCoups + 1 with the seven bets on the table. False when the game stopped.
bool TForm1::dealServedCoup(Coup& coup)
{
    const qint32 number = state.servedCoups + 1;
    QStringList values{memberId(), memberPassword(), QString::number(state.servedShoe), QString::number(number)};
    for (qint32 stake :
         {state.p1cash, state.b1cash, state.p2cash, state.b2cash, state.p3cash, state.b3cash, state.picture_cash})
        values.append(QString::number(stake));
    QString answer = askMemberRequest(Request::coup_deal, values);
    // An answer lost on the way is asked once more: the service answers a coup it has dealt
    // again, with the same cards and bankroll, and debits nothing twice.
    if (answer.isEmpty())
        answer = askMemberRequest(Request::coup_deal, values);
    const auto fields = ok_fields(answer);
    if (!fields) {
        stopGame(answer);
        return false;
    }
    const auto cards = answered_cards(fields->value(QStringLiteral("cards")));
    const auto bankroll = number_field(*fields, QStringLiteral("bankroll"));
    const auto left = number_field(*fields, QStringLiteral("left"));
    const bool agrees = number_field(*fields, QStringLiteral("shoe")) == state.servedShoe &&
                        number_field(*fields, QStringLiteral("coup")) == number && cards && bankroll && left &&
                        *left == state.servedLeft - dealing_order(*cards).size() && dealt_by_the_rules(*cards, coup);
    if (!agrees) {
        stopGame({});
        return false;
    }
    state.servedCoups = number;
    state.servedLeft = *left;
    state.servedShown += (state.servedShown.isEmpty() ? QString() : QStringLiteral(" ")) +
                         joined(dealing_order(*cards));
    servedBankroll_ = *bankroll;
    return true;
}

// The table's credit must reach the bankroll the service committed with the coup.
void TForm1::confirmServedBankroll()
{
    const std::optional<qint32> answered = std::exchange(servedBankroll_, std::nullopt);
    if (answered != state.mycash)
        stopGame({});
}

// The service decides the recharge; the table takes its bankroll.
void TForm1::askRecharge()
{
    const QString answer = askMemberRequest(Request::recharge, {memberId(), memberPassword()});
    const auto fields = ok_fields(answer);
    const auto bankroll = fields ? number_field(*fields, QStringLiteral("bankroll")) : std::nullopt;
    if (!bankroll) {
        desktop.showMessage(kRechargeRefused + recharge_refusal(answer));
        offerRecharge();
        return;
    }
    state.mycash = *bankroll;
    state.cash1 = format_money(state.mycash);
    offerRecharge();
}

// A continued game goes on with its shoe only when the service holds it as it was saved.
void TForm1::continueServedShoe()
{
    if (!dealtByService())
        return;
    if (!state.ListBox3.isEmpty()) {
        // A previous release kept its own shoe here; it is dropped, and no card of it is dealt.
        state.ListBox3.clear();
        state.servedShoe = 0;
        forgetTrainingShoe();
        log(kPreviousReleaseShoe);
        state.guide2 = kPreviousReleaseShoe;
        return;
    }
    if (state.servedShoe <= 0)
        return;
    const auto fields = ok_fields(askMemberRequest(Request::shoe_state, {memberId(), memberPassword()}));
    const bool same = fields && number_field(*fields, QStringLiteral("shoe")) == state.servedShoe &&
                      number_field(*fields, QStringLiteral("coups")) == state.servedCoups &&
                      number_field(*fields, QStringLiteral("cut")) == 1 && state.servedCut >= 0;
    const auto left = fields ? number_field(*fields, QStringLiteral("left")) : std::nullopt;
    if (same && left) {
        state.servedLeft = *left;
        return;
    }
    // The shoe went on elsewhere, was lost or was never cut: the next deal asks for a new one.
    retireServedShoe();
}

// The shoe on the table is over (its end, a reset, a new game): it is checked once the
// service reveals it, after the next new shoe.
void TForm1::retireServedShoe()
{
    RetiredShoe shoe{state.servedShoe, state.servedCommit, state.servedCut, state.servedShown};
    // A new game resets before anything is restored: the shoe it abandons is the saved one.
    if (shoe.number <= 0 && dealtByService()) {
        try {
            const IniFile saved(gameFile(game_files::kStateFile), game_files::kStateSection);
            shoe = {saved.readInteger(QStringLiteral("shoe"), 0), saved.readString(QStringLiteral("shoe_commit"), {}),
                    saved.readInteger(QStringLiteral("shoe_cut"), -1),
                    saved.readString(QStringLiteral("shoe_shown"), {})};
        } catch (const std::exception&) {
            shoe.number = 0;  // a state file that cannot be read names no shoe to check
        }
    }
    // A shoe abandoned before its cut showed no card: the service keeps nothing of it to reveal.
    if (shoe.number > 0 && shoe.cut >= 0)
        waitForCheck(shoe);
    state.servedShoe = 0;
    state.servedCoups = 0;
    state.servedLeft = 0;
    state.servedCommit.clear();
    state.servedCut = -1;
    state.servedShown.clear();
}

bool TForm1::waitsForCheck(qint32 number) const
{
    return std::any_of(retired_.begin(), retired_.end(),
                       [&](const RetiredShoe& each) { return each.number == number; });
}

void TForm1::waitForCheck(const RetiredShoe& shoe)
{
    if (waitsForCheck(shoe.number))
        return;
    retired_.push_back(shoe);
    keepShoesToCheck();
}

// The shoes waiting for their check are kept in the game folder, so a game left before the next
// new shoe checks them at its next start.
void TForm1::keepShoesToCheck()
{
    QStringList lines;
    for (const RetiredShoe& shoe : retired_)
        lines
            << QStringLiteral("%1 %2 %3 %4").arg(shoe.number).arg(shoe.commit).arg(shoe.cut).arg(shoe.shown).trimmed();
    try {
        if (lines.isEmpty())
            removeGameFile(game_files::kShoesToCheckFile);
        else
            writeGameFile(game_files::kShoesToCheckFile, list_file::bytes(lines));
    } catch (const TovixError& error) {
        log(error.message());  // the check still runs in this session
    }
}

void TForm1::loadShoesToCheck()
{
    std::optional<QStringList> lines;
    try {
        lines = list_file::read(gameFile(game_files::kShoesToCheckFile));
    } catch (const TovixError& error) {
        log(error.message());
    }
    for (const QString& line : lines.value_or(QStringList{})) {
        const QStringList parts = line.split(u' ');
        bool numbered = false;
        bool cutRead = false;
        const qint32 number = parts.value(0).toInt(&numbered);
        const qint32 cut = parts.value(2).toInt(&cutRead);
        // A line that names no shoe, as a hand-edited file may hold, is passed over.
        if (parts.size() < 3 || !numbered || number <= 0 || !cutRead || cut < 0)
            continue;
        if (!waitsForCheck(number))
            retired_.push_back({number, parts[1], cut, parts.mid(3).join(u' ')});
    }
}

void TForm1::revealRetiredShoes()
{
    if (retired_.empty())
        return;
    const std::vector<RetiredShoe> shoes = std::exchange(retired_, {});
    keepShoesToCheck();
    for (const RetiredShoe& shoe : shoes)
        checkRevealedShoe(shoe);
}

void TForm1::checkRevealedShoe(const RetiredShoe& shoe)
{
    const QString answer = askMemberRequest(Request::shoe_reveal,
                                            {memberId(), memberPassword(), QString::number(shoe.number)});
    const auto fields = ok_fields(answer);
    const QString salt = fields ? fields->value(QStringLiteral("salt")) : QString();
    const QString orderText = fields ? fields->value(QStringLiteral("order")) : QString();
    const auto revealedCut = fields ? number_field(*fields, QStringLiteral("cut")) : std::nullopt;
    const auto order = card_list(orderText);
    const auto shown = card_list(shoe.shown);
    if (!fields || fields->value(QStringLiteral("shoe")) != QString::number(shoe.number)) {
        noteShoeCheck(QStringLiteral("슈 %1: 서비스가 순서를 공개하지 않아 검증하지 못했습니다.").arg(shoe.number));
        return;
    }
    std::vector<int> orderCodes;
    if (order)
        orderCodes.assign(order->begin(), order->end());
    std::vector<int> shownCodes;
    if (shown)
        shownCodes.assign(shown->begin(), shown->end());
    const std::string text = shoe_check::commitment_text(salt.toStdString(), orderCodes);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex();
    const shoe_check::Result result = shoe_check::check(shoe.commit.toStdString(), digest.toStdString(), orderCodes,
                                                        shoe.cut, revealedCut.value_or(-1), shownCodes);
    // A list that held something other than cards cannot pass.
    const bool lists = order && shown;
    const shoe_check::Verdict verdict = result.verdict != shoe_check::Verdict::fair || lists
                                            ? result.verdict
                                            : shoe_check::Verdict::bad_order;
    QString line = QStringLiteral("슈 %1 ").arg(shoe.number) + verdict_text(verdict);
    if (verdict != shoe_check::Verdict::fair) {
        const QString name = QStringLiteral("shoe-check-%1.txt").arg(shoe.number);
        const QString evidence = QStringLiteral("shoe=%1\ncommit=%2\ncut_sent=%3\nshown=%4\n--- revealed ---\n%5\n")
                                     .arg(shoe.number)
                                     .arg(shoe.commit)
                                     .arg(shoe.cut)
                                     .arg(shoe.shown, answer);
        try {
            file_io::replace_file(gameFile(name), evidence.toUtf8());
            line += QStringLiteral(" 증거: ") + name;
        } catch (const TovixError&) {
            line += QStringLiteral(" (증거 파일을 쓰지 못했습니다.)");
        }
    }
    noteShoeCheck(line);
}

void TForm1::noteShoeCheck(const QString& line)
{
    training.shoeChecks.prepend(line);
    while (training.shoeChecks.size() > kShoeChecksKept)
        training.shoeChecks.removeLast();
    ++training.revision;
    log(line);
}
