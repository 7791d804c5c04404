/*
 * Plays the service for table tests, keeping the bankroll, the shoes and the coups in memory and
 * dealing by the game's own rules. Requests arrive through the function from answerer() or over
 * HTTP through serveOn(), and both end in answer(), so they share one state. A shoe goes through
 * shoe_new, shoe_cut and coups numbered from 1, and can be revealed once it is played out or
 * replaced. Public settings such as dealOffOrder, loseAnswers and bankrollSkew make it misbehave
 * on purpose.
 */
#include "fake_dealer.h"

#include "contract.h"

#include "game/burn.h"
#include "game/coup.h"
#include "game/payout.h"
#include "game/shoe.h"
#include "game/shoe_check.h"
#include "scripted_server.h"
#include "service/requests.h"

#include <QCryptographicHash>

namespace {
QString joined(const std::vector<int>& codes)
{
    QStringList words;
    for (int code : codes)
        words.append(QString::number(code));
    return words.join(u' ');
}
}  // namespace

// The seed fixes the order of all shoes, so a test sees the same cards on each run.
FakeDealer::FakeDealer(qint32 bankroll, unsigned seed) : bankroll(bankroll), seed_(seed) {}

// The function holds this pointer, so the dealer must outlive it.
std::function<QString(Request, const QStringList&)> FakeDealer::answerer()
{
    return [this](Request request, const QStringList& values) { return answer(request, values); };
}

// The handlers keep a pointer to this dealer, which must live as long as the server may call them.
void FakeDealer::serveOn(ScriptedServer& server)
{
    for (Request request : {Request::member_a, Request::shoe_new, Request::shoe_cut, Request::coup_deal,
                            Request::shoe_state, Request::shoe_reveal, Request::recharge}) {
        server.script(requestForm(request).path.toStdString(),
                      ScriptedServer::computed([this, request](const std::map<std::string, std::string>& query) {
                          QStringList values;
                          for (const QString& key : requestForm(request).keys) {
                              const auto found = query.find(key.toStdString());
                              // A missing key still takes its place as an empty string, because
                              // answer() reads values by position; skipping it would shift the
                              // coup number into the shoe's place.
                              values.append(found == query.end() ? QString() : QString::fromStdString(found->second));
                          }
                          return answer(request, values).toStdString();
                      }));
    }
}

int FakeDealer::nextCard()
{
    // The deal runs round the end of the order: with 416 cards and a start of 400, the seventeenth
    // card is at place 0. An order must exist by now, as its size is the divisor.
    const std::size_t place = std::size_t(start_ + dealt++) % order.size();
    --left;
    // Reads from the mirrored place, so the cards stop matching the committed order while the
    // counts stay right.
    return dealOffOrder ? order[order.size() - 1 - place] : order[place];
}

QString FakeDealer::answer(Request request, const QStringList& values)
{
    asked.append(requestForm(request).path);
    switch (request) {
    case Request::member_a: return QString::number(bankroll) + u'\n';
    case Request::member_c: return QStringLiteral("0\n");
    case Request::shoe_new: {
        // The number is added before it is raised, so the first shoe uses the seed itself and
        // later ones differ from it.
        Mt19937Block rng(seed_ + unsigned(shoe));
        order = new_shoe(rng, 8);
        ++shoe;
        Shoe& kept = shoes_[shoe];
        kept.order = order;
        kept.salt = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::number(shoe) + "salt", QCryptographicHash::Sha256).toHex());
        // Coup numbers start again at 1, so the stored answers must go too, or coup 1 of this shoe
        // would get the old shoe's answer.
        coups = 0, dealt = 0, left = int(order.size()), cut = false;
        coupAnswers_.clear();
        // The commitment covers salt and order but not the cut, which is not known yet.
        const std::string text = shoe_check::commitment_text(kept.salt.toStdString(), order);
        const QByteArray commit =
            QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex();
        return QStringLiteral("ok\nshoe=%1\ncommit=%2\ncards=%3\n")
            .arg(shoe)
            .arg(QString::fromLatin1(commit))
            .arg(order.size());
    }
    case Request::shoe_cut: {
        if (values.value(2).toInt() != shoe)
            return QStringLiteral("잘못된 요청입니다.");
        // A repeated cut gets the first answer again, whatever position it names, so no further
        // cards are burnt.
        if (cut)
            return cutAnswer_;
        const int position = values.value(3).toInt();
        shoes_[shoe].cutPosition = position;
        start_ = shoe_check::deal_start(position);
        cut = true;
        const int first = nextCard();
        std::vector<int> burnt;
        for (int i = 0; i < burn_count(first); ++i)
            burnt.push_back(nextCard());
        // This lowers left but not dealt, and the cards stay in order for the reveal. If five
        // cards are burnt after the first, 416 - 1 - 5 - 5 = 405 remain.
        left -= 5;  // the trimmed back
        cutAnswer_ = QStringLiteral("ok\nshoe=%1\nfirst=%2\nburnt=%3\nleft=%4\n")
                         .arg(shoe)
                         .arg(first)
                         .arg(joined(burnt))
                         .arg(left);
        return cutAnswer_;
    }
    case Request::coup_deal: return coupAnswer(values);
    case Request::shoe_state:
        if (shoe == 0)
            return QStringLiteral("ok\nshoe=0\n");
        return QStringLiteral("ok\nshoe=%1\ncut=%2\ncoups=%3\nleft=%4\nbankroll=%5\n")
            .arg(shoe)
            .arg(cut ? 1 : 0)
            .arg(coups)
            .arg(left)
            .arg(bankroll);
    case Request::shoe_reveal: {
        const qint32 number = values.value(2).toInt();
        const auto found = shoes_.find(number);
        // The current shoe stays secret while it can still deal; the 7 must match the limit in
        // dealCoup. An earlier shoe can be shown at once, provided it was cut.
        if (found == shoes_.end() || found->second.cutPosition < 0 || (number == shoe && left >= 7))
            return QStringLiteral("잘못된 요청입니다.");
        return QStringLiteral("ok\nshoe=%1\nsalt=%2\norder=%3\ncut=%4\n")
            .arg(number)
            .arg(found->second.salt, joined(found->second.order))
            .arg(found->second.cutPosition);
    }
    case Request::recharge:
        // A recharge sets the bankroll to the amount and does not add to it.
        if (bankroll >= rechargeAmount)
            return QString::fromUtf8(tovix_contract::words::kRechargeRefused);
        bankroll = rechargeAmount;
        return QStringLiteral("ok\nbankroll=%1\n").arg(bankroll);
    default: return QStringLiteral("ok");
    }
}

// The coup is dealt and booked before its answer is dropped, as when a connection fails late.
// Asking again with the same number and bets then fetches the stored answer.
QString FakeDealer::coupAnswer(const QStringList& values)
{
    QString answer = dealCoup(values);
    if (loseAnswers > 0) {
        --loseAnswers;
        return {};
    }
    return answer;
}

QString FakeDealer::dealCoup(const QStringList& values)
{
    const int number = values.value(3).toInt();
    const QString bets = values.mid(4).join(u',');
    // This must come before the order check, since a repeated number is no longer coups + 1. Equal
    // bets get the stored answer with no second debit; different bets are refused. Bets are
    // compared as text.
    if (const auto done = coupAnswers_.find(number); done != coupAnswers_.end())
        return done->second.first == bets ? done->second.second : QStringLiteral("잘못된 요청입니다.");
    if (refuseCoups)
        return QStringLiteral("잔액이 부족합니다.");
    if (values.value(2).toInt() != shoe || !cut || number != coups + 1 || left < 7)
        return QStringLiteral("잘못된 요청입니다.");
    Bets stakes{};
    // The order must follow the request, where values 4 to 10 are the stakes; banker, for example,
    // is value 5.
    qint32* boxes[] = {&stakes.player,      &stakes.banker,      &stakes.tie,    &stakes.super6,
                       &stakes.player_pair, &stakes.banker_pair, &stakes.picture};
    for (int i = 0; i < 7; ++i)
        *boxes[i] = values.value(4 + i).toInt();
    // Checked before a card is drawn, so a refusal changes nothing. Staking the whole bankroll is
    // allowed.
    if (stakes.total() > bankroll)
        return QStringLiteral("잔액이 부족합니다.");
    Coup coup;
    deal_coup([this] { return nextCard(); }, coup);
    // Returns include the stake: 1,000,000 with 10,000 on a banker win that returns double becomes
    // 1,010,000.
    bankroll = qint32(bankroll - stakes.total() + coup_returns(coup_cards(coup), stakes).total());
    coups = number;
    QStringList cards;
    for (int code : coup.cards)
        cards.append(QString::number(code));
    // The skew alters what the table is told, not the bankroll kept here.
    const QString answer = QStringLiteral("ok\nshoe=%1\ncoup=%2\ncards=%3\nbankroll=%4\nleft=%5\n")
                               .arg(shoe)
                               .arg(number)
                               .arg(cards.join(u' '))
                               .arg(bankroll + bankrollSkew)
                               .arg(left);
    coupAnswers_[number] = {bets, answer};
    return answer;
}
