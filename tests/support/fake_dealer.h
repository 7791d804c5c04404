#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

enum class Request;
class ScriptedServer;

// The service's side of dealing, in process, for tests through TForm1: it holds the member's
// shoe, commits to it, cuts, burns, deals and settles each coup and reveals finished shoes as
// the service does, and can be told to misbehave.
class FakeDealer {
public:
    explicit FakeDealer(qint32 bankroll, unsigned seed = 7);

    // For TForm1::answerMemberRequest; this dealer must outlive it.
    std::function<QString(Request, const QStringList&)> answerer();
    QString answer(Request request, const QStringList& values);
    // Answers the member's game coins and the dealing requests on `server` (on its thread).
    void serveOn(ScriptedServer& server);

    qint32 bankroll;  // the member's game coins as the service holds them
    qint32 rechargeAmount = 1000000;
    qint32 bankrollSkew = 0;    // added to every coup's answered bankroll
    bool dealOffOrder = false;  // coups take their cards from the order's back instead
    bool refuseCoups = false;   // every coup is refused ("잔액이 부족합니다.")
    int loseAnswers = 0;        // the next coup answers are lost (a coup dealt is dealt still)
    QStringList asked;          // the paths asked, in order ("/coup_deal.php")

    qint32 shoe = 0;         // the member's current shoe
    int coups = 0;           // coups dealt from it
    std::vector<int> order;  // its order before the cut
    int dealt = 0;           // cards of the dealing sequence taken (first card, burn, coups)
    int left = 0;            // cards it still deals
    bool cut = false;

private:
    struct Shoe {
        std::vector<int> order;
        QString salt;
        int cutPosition = -1;
    };
    int nextCard();
    QString coupAnswer(const QStringList& values);
    QString dealCoup(const QStringList& values);

    unsigned seed_;
    std::map<qint32, Shoe> shoes_;
    QString cutAnswer_;
    std::map<int, std::pair<QString, QString>> coupAnswers_;  // coup → bets, answer
    int start_ = 0;
};
