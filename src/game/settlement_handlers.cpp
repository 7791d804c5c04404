// The credit of a coup at deal time and its announcement at the end of the reveal.
#include "app/tform1.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "game/banners.h"
#include "game/coup_fields.h"

namespace {
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

const QString kTieOnPoints = QStringLiteral("점수로 타이입니다.");
const QString kLostOnPoints = QStringLiteral("점수로 패배입니다.");

// One row of the announcement: what a result letter shows, records and enters on the roads.
struct Announcement {
    QString logLine;
    QString bankerCaption;
    QColor bankerColor;
    QString playerCaption;
    QColor playerColor;
    TForm1::Handler roadEntry;
    QString recordPrefix;
    QString prizePrefix;
};

const Announcement& announcement_for(char letter)
{
    static const Announcement tie{QStringLiteral("타이(동점)가 나왔습니다."),
                                  kTieOnPoints,
                                  kGreen,
                                  kTieOnPoints,
                                  kGreen,
                                  &TForm1::Button9Click,
                                  QStringLiteral("T승:+"),
                                  QStringLiteral("무승부 적중-상금액:")};
    static const Announcement super6{QStringLiteral("수퍼6로 뱅커가 승리하였습니다."),
                                     QStringLiteral("수퍼식스로 뱅커승리입니다."),
                                     kRed,
                                     kLostOnPoints,
                                     kBlack,
                                     &TForm1::Button8Click,
                                     QStringLiteral("S승:+"),
                                     QStringLiteral("수퍼6 적중-상금액:")};
    static const Announcement banker{QStringLiteral("뱅커가 승리하였습니다."),
                                     QStringLiteral("점수로 뱅커승리입니다."),
                                     kRed,
                                     kLostOnPoints,
                                     kBlack,
                                     &TForm1::Button4Click,
                                     QStringLiteral("B승:+"),
                                     QStringLiteral("뱅커승-상금액:")};
    static const Announcement player{QStringLiteral("플레이어가 승리하였습니다."),
                                     kLostOnPoints,
                                     kBlack,
                                     QStringLiteral("점수로 플레이어승리입니다."),
                                     kBlue,
                                     &TForm1::Button5Click,
                                     QStringLiteral("P승:+"),
                                     QStringLiteral("플레이어승-상금액:")};
    switch (letter) {
    case 'S': return super6;
    case 'B': return banker;
    case 'P': return player;
    default: return tie;
    }
}

QString quoted_points(const QString& who, qint32 points)
{
    return who + u'"' + QString::number(points) + u'"' + QStringLiteral(" 점수입니다.");
}
}  // namespace

BannerColors banner_colors(char letter)
{
    const Announcement& row = announcement_for(letter);
    return {row.bankerColor, row.playerColor};
}

CoupCards TForm1::coupCards() const
{
    return coup_cards(coup_of(state));
}

// The bets stay on their boxes until the announcement clears them. A coup with bets is
// reported before any card is shown.
void TForm1::win_lose_checkClick()
{
    const qint32 old_cash = state.mycash;
    state.cash1Color = Qt::black;
    processMessages();

    const CoupReturns returns = coup_returns(coupCards(), bets());
    state.mycash = checked_amount(qint64{state.mycash} + returns.total());
    processMessages();

    // The service dealt the coup and committed its bankroll: the table must reach the same.
    if (dealtByService()) {
        confirmServedBankroll();
        return;
    }
    const qint32 mtotalbet = checked_amount(bets().total());
    const qint32 differ_cash = checked_amount(qint64{state.mycash} - old_cash);
    if (mtotalbet > 0)
        report_bankroll(state.mycash, differ_cash);
}

void TForm1::Button18Click()
{
    // The credit hid the bankroll (black on its black panel); it shows again here in every case.
    state.cash1Color = Qt::white;
    // A reset between the deal and the announcement took the coup's cards back: there is no
    // result to log, enter on the roads, record or save; the bankroll shows its figure.
    if (state.card1 == 0) {
        state.cash1 = format_money(state.mycash);
        return;
    }
    qint64 wintotal = 0;
    state.guide2 = QStringLiteral("승부결정- 상금지급");
    log(quoted_points(QStringLiteral("플레이어"), state.Ptotal));
    log(quoted_points(QStringLiteral("뱅커는 "), state.Btotal));
    processMessages();

    run_with_closing([&] { announceResult(wintotal); }, [&] { closeAnnouncement(wintotal); });
}

void TForm1::announceResult(qint64& wintotal)
{
    const CoupReturns r = coup_returns(coupCards(), bets());
    const Announcement& row = announcement_for(r.letter);

    log(row.logLine);
    state.Bwin = {QString::number(state.Btotal) + row.bankerCaption, row.bankerColor, true};
    state.Pwin = {QString::number(state.Ptotal) + row.playerCaption, row.playerColor, true};
    processMessages();

    // The tie's amount also takes back the main stakes, which its record does not show.
    qint64 amount = 0;
    qint64 shown = 0;
    bool recorded = false;
    switch (r.letter) {
    case 'T':
        amount = r.tie + r.player + r.banker;
        shown = r.tie;
        recorded = state.p2cash > 0;
        break;
    case 'S':
        amount = shown = r.super6 + r.banker;
        recorded = state.b2cash > 0;
        break;
    case 'B':
        amount = shown = r.banker;
        recorded = state.b1cash > 0;
        break;
    default:
        amount = shown = r.player;
        recorded = state.p1cash > 0;
        break;
    }
    wintotal += amount;
    state.cash1 = format_money(state.mycash);
    (this->*row.roadEntry)();
    state.gameListBox.insert(0, QString(QChar::fromLatin1(r.letter)));
    if (recorded)
        recordPrize(row.recordPrefix, row.prizePrefix, shown);
    processMessages();

    if (r.playerPair)
        payExtra(wintotal, r.playerPairReturn, QStringLiteral("P페어승:+"), QStringLiteral("P페어승-상금액:"));
    if (r.bankerPair)
        payExtra(wintotal, r.bankerPairReturn, QStringLiteral("B페어승:+"), QString());
    if (r.picture)
        payExtra(wintotal, r.pictureReturn, QStringLiteral("픽처승:+"), QStringLiteral("픽처픽처승-상금액:"));
}

// A pair or picture win: counted in the coup's total, recorded when it paid anything.
void TForm1::payExtra(qint64& wintotal, qint64 amount, const QString& recordPrefix, const QString& prizePrefix)
{
    wintotal += amount;
    state.cash1 = format_money(state.mycash);
    if (amount > 0)
        recordPrize(recordPrefix, prizePrefix, amount);
    processMessages();
}

// A line on top of the win record and, when the prize has a log text, one in the game log.
void TForm1::recordPrize(const QString& recordPrefix, const QString& prizePrefix, qint64 amount)
{
    const QString text = format_money(checked_amount(amount));
    state.winListbox.insert(0, recordPrefix + text);
    if (!prizePrefix.isEmpty())
        log(prizePrefix + text);
}

// The end of every announcement, also after a failed step: totals, clearing and saving.
void TForm1::closeAnnouncement(qint64 wintotal)
{
    recordCoup();
    state.pwinm.clear();
    state.bwinm.clear();
    const qint32 mtotalbet = checked_amount(bets().total());
    log(QStringLiteral("총배팅액:") + format_money(mtotalbet));
    const qint32 mprofit = checked_amount(wintotal - mtotalbet);
    log(QStringLiteral("순상금액:") + format_money(mprofit));
    state.mycashListBox.insert(0, format_money(state.mycash) + u'(' + format_money(mprofit) + u')');
    state.guide2 = QStringLiteral("총배팅액:") + format_money(mtotalbet) + QStringLiteral("\r\n순상금액:") +
                   format_money(mprofit);
    processMessages();

    if (!state.gameListBox.isEmpty())
        state.gameListBoxIndex = 0;
    if (!state.winListbox.isEmpty())
        state.winListboxIndex = 0;
    if (!state.mycashListBox.isEmpty())
        state.mycashListBoxIndex = 0;

    clearBets();
    zero_bettingClick();
    offerRecharge();
    processMessages();
    // The coup's game files and road pictures reach the disk together.
    inOneBatch([this] {
        savefClick();
        save_picClick();
    });
    processMessages();
    state.gameListBoxHint = QString::number(state.gameListBox.size());
}
