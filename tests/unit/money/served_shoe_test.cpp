// A signed-in member's table against a service that holds the shoe (an in-process dealer):
// the new shoe, the cut, every coup and the recharge are the service's, the table must reach
// its bankroll, and a revealed shoe is checked against its commitment.
#include "contract.h"
#include "fake_dealer.h"
#include "service/requests.h"
#include "storage/ini_file.h"
#include "storage/list_file.h"
#include "table_fixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

const QString kStopped = QStringLiteral("인터넷연결이 끊어져서 게임이 중단됩니다. sss:");

class Member : public LoginWindowLink {
public:
    void showModal() override {}
    bool out_form2() const override { return false; }
    void SpeedButton2Click() override {}
    QString myid1() const override { return QStringLiteral("kim@example.com"); }
    QString mypassword1() const override { return QStringLiteral("secret12"); }
};

class ServedShoe : public TableFixture {
protected:
    ServedShoe()
    {
        form.Form2 = std::make_unique<Member>();
        form.answerMemberRequest = dealer.answerer();
        s.mycash = dealer.bankroll;
    }

    // The deal at an ended shoe: a new shoe, then the cut and the burn.
    void startShoe()
    {
        form.Button1Click();
        ASSERT_TRUE(s.Panel44);
        form.BitBtn2Click();
        form.SpeedButton2Click();
    }
    // One coup with `banker` coins on Banker (taken from the bankroll as a bet is), announced.
    void playCoup(qint32 banker = 10000)
    {
        s.b1cash = banker;
        s.mycash -= banker;
        form.Button1Click();
        if (!s.closeRequested)
            form.Button18Click();
    }
    int asked(const QString& path) const { return int(dealer.asked.count(path)); }

    FakeDealer dealer{1000000};
};

}  // namespace

TEST_F(ServedShoe, AShoePlayedEndsWithTheServiceTheTableAndTheCoupLogAgreeing)
{
    startShoe();
    EXPECT_EQ(asked("/shoe_new.php"), 1);
    EXPECT_EQ(asked("/shoe_cut.php"), 1);
    EXPECT_EQ(s.servedShoe, 1);
    EXPECT_EQ(s.servedLeft, dealer.left);
    for (int coup = 0; coup < 30 && !s.closeRequested; ++coup)
        playCoup(coup % 3 == 0 ? 0 : 10000);  // a coup without bets is dealt by the service too
    EXPECT_FALSE(s.closeRequested) << desktop.infos().join(u'\n').toStdString();
    EXPECT_EQ(asked("/coup_deal.php"), 30);
    EXPECT_EQ(asked("/point_a.php"), 0);
    EXPECT_EQ(dealer.coups, 30);
    EXPECT_EQ(s.mycash, dealer.bankroll);
    ASSERT_EQ(form.training.log.records().size(), 30u);
    EXPECT_EQ(form.training.log.records().back().bankrollAfter, dealer.bankroll);
    EXPECT_EQ(s.servedLeft, dealer.left);
}

TEST_F(ServedShoe, TheSavedFolderHoldsNoCardToCome)
{
    startShoe();
    for (int coup = 0; coup < 5; ++coup)
        playCoup();
    ASSERT_FALSE(s.closeRequested);
    // The shoe list holds nothing; the state file names the service's shoe and the cards shown.
    EXPECT_EQ(list_file::read(form.gameFile("3tx.vx")).value_or(QStringList{"missing"}), QStringList{});
    EXPECT_EQ(list_file::read(form.gameFile("2tx.vx")).value_or(QStringList{}), QStringList{});
    const IniFile state(form.gameFile("fdeffexg.ini"), "qmgets1");
    EXPECT_EQ(state.readInteger("shoe", 0), 1);
    EXPECT_EQ(state.readInteger("shoe_coups", 0), 5);
    QStringList shown;
    for (int i = 0; i < dealer.dealt; ++i)
        shown.append(QString::number(dealer.order[std::size_t(i + s.TrackBar1 * 416 / 501) % 416]));
    EXPECT_EQ(state.readString("shoe_shown", {}), shown.join(u' '));
}

TEST_F(ServedShoe, AnAnswerTheTableCannotConfirmStopsTheGame)
{
    const struct {
        const char* name;
        std::function<void(FakeDealer&)> fault;
        bool cardsShown;
    } cases[] = {
        {"a bankroll other than the table's", [](FakeDealer& d) { d.bankrollSkew = 1000; }, true},
        {"a refusal", [](FakeDealer& d) { d.refuseCoups = true; }, false},
        {"no answer, twice", [](FakeDealer& d) { d.loseAnswers = 2; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.messages.clear();
        s.closeRequested = false;
        startShoe();
        playCoup();
        ASSERT_FALSE(s.closeRequested);
        c.fault(dealer);
        playCoup();
        EXPECT_TRUE(s.closeRequested);
        EXPECT_FALSE(s.Panel2);
        ASSERT_FALSE(desktop.infos().isEmpty());
        EXPECT_TRUE(desktop.infos().last().startsWith(kStopped));
        EXPECT_EQ(s.card1 != 0, c.cardsShown);
        dealer = FakeDealer(dealer.bankroll);
        form.answerMemberRequest = dealer.answerer();
        s.mycash = dealer.bankroll;
        form.remove_screenClick();
    }
}

TEST_F(ServedShoe, ACoupAnswerLostOnceIsAskedAgainAndDealtOnce)
{
    startShoe();
    playCoup();
    dealer.loseAnswers = 1;
    playCoup();
    EXPECT_FALSE(s.closeRequested);
    EXPECT_EQ(asked("/coup_deal.php"), 3);
    EXPECT_EQ(dealer.coups, 2);
    EXPECT_EQ(s.servedCoups, 2);
    EXPECT_EQ(s.mycash, dealer.bankroll);
}

TEST_F(ServedShoe, EachShoeIsCheckedOnceTheServiceRevealsIt)
{
    startShoe();
    playCoup();
    form.remove_screenClick();  // Ctrl+F8 abandons the shoe
    startShoe();
    ASSERT_EQ(asked("/shoe_reveal.php"), 1);
    ASSERT_FALSE(form.training.shoeChecks.isEmpty());
    EXPECT_TRUE(form.training.shoeChecks.first().contains(QStringLiteral("검증됨")))
        << form.training.shoeChecks.first().toStdString();

    dealer.dealOffOrder = true;  // from now on the coups' cards do not come from the order
    playCoup();
    form.remove_screenClick();
    startShoe();
    ASSERT_EQ(asked("/shoe_reveal.php"), 2);
    EXPECT_TRUE(form.training.shoeChecks.first().contains(QStringLiteral("검증 실패")));
    EXPECT_TRUE(form.training.shoeChecks.first().contains(QStringLiteral("shoe-check-2.txt")));
    // The evidence: what the table was promised and shown, and the service's whole answer.
    const QStringList evidence = list_file::read(form.gameFile("shoe-check-2.txt")).value_or(QStringList{});
    for (const char* start : {"shoe=2", "commit=", "cut_sent=250", "shown=", "salt=", "order="})
        EXPECT_TRUE(std::any_of(evidence.begin(), evidence.end(), [&](const QString& line) {
            return line.startsWith(QLatin1String(start));
        })) << start;

    // The last check is kept with the game and shown again at the next start.
    playCoup();
    TForm1 next(desktop, form.gameFolder());
    next.openfClick();
    EXPECT_EQ(next.training.shoeChecks, QStringList{form.training.shoeChecks.first()});
}

TEST_F(ServedShoe, AShoeLeftBeforeItsCheckIsCheckedAfterTheNextStartsFirstNewShoe)
{
    startShoe();
    playCoup();
    form.remove_screenClick();  // Ctrl+F8 abandons the shoe, and the game is left at once
    ASSERT_EQ(asked("/shoe_reveal.php"), 0);
    // A line a hand may have added names no shoe and is passed over.
    const QString waiting = form.gameFile(QStringLiteral("shoes-to-check.txt"));
    QStringList lines = list_file::read(waiting).value_or(QStringList{});
    ASSERT_EQ(lines.size(), 1);
    list_file::write(waiting, lines << QStringLiteral("not a shoe"));

    TForm1 next(desktop, form.gameFolder());
    next.Form2 = std::make_unique<Member>();
    next.answerMemberRequest = dealer.answerer();
    next.state.home_url = s.home_url;
    next.state.myurl = s.myurl;
    next.state.mycash = dealer.bankroll;
    next.loadShoesToCheck();
    next.Button1Click();  // the next deal: a new shoe, then the check of the one left
    EXPECT_EQ(asked("/shoe_new.php"), 2);
    ASSERT_EQ(asked("/shoe_reveal.php"), 1);
    ASSERT_EQ(next.training.shoeChecks.size(), 1);
    EXPECT_TRUE(next.training.shoeChecks.first().startsWith(QStringLiteral("슈 1 검증됨")))
        << next.training.shoeChecks.first().toStdString();
    EXPECT_FALSE(QFile::exists(waiting)) << "a checked shoe is not checked again";
}

TEST_F(ServedShoe, AContinuedGameKeepsTheServicesShoeOnlyAsItWasSaved)
{
    startShoe();
    playCoup();
    form.continueServedShoe();
    EXPECT_EQ(s.servedShoe, 1) << "the service holds the shoe as saved";

    dealer.coups += 1;  // another table of the member dealt a coup meanwhile
    form.continueServedShoe();
    EXPECT_EQ(s.servedShoe, 0);
    const int shoes = asked("/shoe_new.php");
    form.Button1Click();
    EXPECT_EQ(asked("/shoe_new.php"), shoes + 1);
}

TEST_F(ServedShoe, APreviousReleasesSaveContinuesWithoutItsShoe)
{
    // A previous release saved its own shoe and its roads.
    s.gameListBox = QStringList{"B", "P", "T"};
    s.ListBox3 = master_deck_lines() + master_deck_lines();
    form.savefClick();
    s.ListBox3.clear();
    s.gameListBox.clear();
    form.openfClick();
    ASSERT_EQ(s.ListBox3.size(), 104);
    form.continueServedShoe();

    EXPECT_TRUE(s.ListBox3.isEmpty());
    EXPECT_EQ(s.gameListBox, (QStringList{"B", "P", "T"}));
    EXPECT_EQ(s.guide2,
              QStringLiteral("이전 버전에서 저장한 슈는 쓰지 않습니다. 다음 게임에 서비스가 새 슈를 섞어 줍니다."));
    form.Button1Click();
    EXPECT_EQ(asked("/shoe_new.php"), 1);
    EXPECT_TRUE(s.Panel44);
}

TEST_F(ServedShoe, TheRechargeIsTheServicesDecision)
{
    dealer.bankroll = 0;
    s.mycash = 0;
    s.maxbet3 = 1000000;
    form.Button20Click();
    EXPECT_EQ(s.mycash, 1000000);
    EXPECT_EQ(asked("/recharge.php"), 1);
    EXPECT_EQ(asked("/point_a.php"), 0);

    form.Button20Click();  // refused: the bankroll stays, and the game goes on
    EXPECT_EQ(s.mycash, 1000000);
    EXPECT_FALSE(s.closeRequested);
    ASSERT_FALSE(desktop.infos().isEmpty());
    EXPECT_EQ(desktop.infos().last(), QStringLiteral("재충전이 되지 않았습니다. ") +
                                          QString::fromUtf8(tovix_contract::words::kRechargeRefused));
}

TEST_F(ServedShoe, ANewGameChecksTheShoeTheSavedGameAbandons)
{
    startShoe();
    playCoup();  // saved with the coup
    // The next start knows the shoe only from the saved game; a new game resets and deals.
    s.servedShoe = 0;
    s.servedShown.clear();
    form.reset_but_mycashClick();
    form.openfClick();
    form.Button1Click();
    EXPECT_EQ(asked("/shoe_new.php"), 2);
    ASSERT_EQ(asked("/shoe_reveal.php"), 1);
    ASSERT_FALSE(form.training.shoeChecks.isEmpty());
    EXPECT_TRUE(form.training.shoeChecks.first().startsWith(QStringLiteral("슈 1 검증됨")))
        << form.training.shoeChecks.first().toStdString();
}

TEST_F(ServedShoe, TheCutSendsTheSliderAndShowsTheAnsweredCardsWithTheSamePauses)
{
    form.Button1Click();
    ASSERT_TRUE(s.Panel44);
    EXPECT_TRUE(s.ListBox3.isEmpty()) << "no shoe of the table's own";
    form.setCutPoint(100);
    desktop.pauses = 0;
    form.BitBtn2Click();
    EXPECT_EQ(desktop.pauses, 28);
    EXPECT_TRUE(s.SpeedButton2);
    // The first card and the burnt ones are the order's from place 100 × 416 / 501 = 83.
    const QStringList shown = s.servedShown.split(u' ');
    ASSERT_EQ(shown.size(), dealer.dealt);
    for (int i = 0; i < dealer.dealt; ++i)
        EXPECT_EQ(shown[i].toInt(), dealer.order[std::size_t(83 + i)]) << i;
    EXPECT_EQ(form.training.seen.size(), dealer.dealt);
    for (int j = 0; j < 11; ++j)
        EXPECT_EQ(s.burn1_11[std::size_t(j)].visible, j < dealer.dealt) << j;
    EXPECT_EQ(s.Label4, QStringLiteral("416"));
}

TEST_F(ServedShoe, AThirdCardOnTheWrongSideStopsTheGame)
{
    startShoe();
    // The service's answer gives the one third card drawn to the other side.
    bool moved = false;
    form.answerMemberRequest = [&](Request request, const QStringList& values) {
        QString answer = dealer.answer(request, values);
        if (request != Request::coup_deal)
            return answer;
        QStringList lines = answer.split(u'\n');
        for (QString& line : lines) {
            if (!line.startsWith(QStringLiteral("cards=")))
                continue;
            QStringList cards = line.mid(6).split(u' ');
            if ((cards[2] == u'0') != (cards[5] == u'0')) {
                cards.swapItemsAt(2, 5);
                moved = true;
            }
            line = QStringLiteral("cards=") + cards.join(u' ');
        }
        return lines.join(u'\n');
    };
    for (int coup = 0; coup < 40 && !moved; ++coup)
        playCoup(0);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(s.closeRequested);
    EXPECT_EQ(s.card1, 0);
}

TEST_F(ServedShoe, AShoeDealtToItsEndIsReplacedRevealedAndVerified)
{
    startShoe();
    bool lastGameShown = false;
    int coups = 0;
    while (asked("/shoe_new.php") == 1 && coups < 120 && !s.closeRequested) {
        lastGameShown = lastGameShown || s.last_game;
        playCoup(1000);
        ++coups;
    }
    ASSERT_FALSE(s.closeRequested) << desktop.infos().join(u'\n').toStdString();
    EXPECT_TRUE(lastGameShown);
    EXPECT_LT(dealer.coups, coups) << "the deal at the end replaced the shoe instead of dealing";
    EXPECT_TRUE(s.Panel44);
    ASSERT_EQ(asked("/shoe_reveal.php"), 1);
    EXPECT_TRUE(form.training.shoeChecks.first().startsWith(QStringLiteral("슈 1 검증됨")));
    // The bet of the deal that found the end was never sent: the new shoe's restore takes the
    // service's coins, that bet included.
    EXPECT_EQ(s.mycash, dealer.bankroll);
}
