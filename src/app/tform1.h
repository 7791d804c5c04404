#pragma once

#include "app/table_state.h"
#include "game/payout.h"
#include "game/round_cycle.h"
#include "platform/hotkeys.h"
#include "training/training_state.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class Desktop;
struct Coup;
class FileBatch;
enum class Request;
class QObject;

// What the main window needs of the login window `Form2`.
class LoginWindowLink {
public:
    virtual ~LoginWindowLink() = default;
    virtual void showModal() = 0;
    // Set when the player left the login window without starting the game.
    virtual bool out_form2() const = 0;
    // The leave operation: saves the login settings, writes the trace, ends the process.
    virtual void SpeedButton2Click() = 0;
    // The signed-in member's id and password (`myid1`, `mypassword1` of the login window),
    // carried by the main window's service requests.
    virtual QString myid1() const { return {}; }
    virtual QString mypassword1() const { return {}; }
};

// The main window's controller: owns the table state and carries every operation of the
// main window. Each operation is defined in the folder of its subsystem; this header is the
// one index of them all.
class TForm1 {
public:
    TForm1(Desktop& desktop, QString gameFolder);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // A handler: one operation of the window, run by a click, a tick or another handler.
    using Handler = void (TForm1::*)();

    TableState state;
    // The training centre beside the table; the table's rules never read it.
    TrainingState training;

    // Runs one handler as the event loop does: an error ends the handler and is shown by
    // the application-wide error report; the program goes on.
    void run(Handler handler);
    void run(const std::function<void()>& handler);

    // The window's client area changed (full screen, a resize).
    void windowResized(int width, int height);

    // Where the seed of each operation's generator comes from; the clock by default.
    std::function<std::uint32_t()> seedSource;
    // Creates the login window; none until the account window exists.
    std::function<std::unique_ptr<LoginWindowLink>()> createLoginWindow;
    // Answers the table's member requests (bankroll reports, game and wallet coins) in place of
    // the service; when empty, they go to the service. Play without the service answers here.
    std::function<QString(Request request, const QStringList& values)> answerMemberRequest;
    // Play without a service (tovix-sim play --bankroll): the table shuffles and deals its own
    // shoe. Otherwise a signed-in member's coups are dealt by the service (game/served_shoe_handlers.cpp).
    bool offline = false;
    // Whether the service holds the shoe and deals: a member is signed in and play is not
    // offline. The one place the table chooses between its own shoe and the service's.
    bool dealtByService() const;
    std::unique_ptr<LoginWindowLink> Form2;
    // The platform's hotkeys, registered by FormCreate; none without a window system.
    Hotkeys* hotkeys = nullptr;

    // ---- Start-up and lifecycle (app/lifecycle_handlers.cpp) ----------------------------------
    void FormCreate();          // registers the hotkeys and reads the service's configuration
    void FormShow();            // opens the login window, then lays out and restores the table
    void SpeedButton3Click();   // 종료: returns the bets, saves and closes the window
    void FormCloseQuery();      // saves the road pictures before the window closes
    void FormClose();           // opens the closing page of the configuration, if any
    void FormDestroy();         // stops the timers, releases the hotkeys and ends the program
    void Panel41DblClick();     // hides the notice panel
    void remove_screenClick();  // Ctrl+F8: clears the table, records and shoe, then restores
    // A continued game keeps the service's shoe only when the service holds it as saved.
    void continueServedShoe();
    // The shoes a game left before checking them, checked after the next new shoe.
    void loadShoesToCheck();

    // ---- Global hotkeys (app/hotkeys_handlers.cpp) ---------------------------------------------------
    // The main window's message hook: WM_HOTKEY runs HotKeyPressed, then every message goes on
    // to the handler it replaced.
    qintptr MsgProc(quintptr Handle, unsigned Msg, quintptr WParam, qintptr LParam);
    // Runs the action of the hotkey identifier `Key`; the message loop runs once after it.
    void HotKeyPressed(qint32 Key);

    // ---- Install and uninstall (install/install_handlers.cpp) ----------------------------------------
    void install_keyClick();  // installs the running program for this user, with its launchers
    void delete_tvxClick();   // removes that installation again

    // ---- Controls the player sets on the table (app/controls_handlers.cpp) -------------------------
    void setCutPoint(int position);    // TrackBar1, 0..500
    void setAutoCut(bool on);          // CheckBox2
    void setAutoStart(bool on);        // CheckBox3
    void setBettingWait(int seconds);  // SpinEdit6, 15..60
    // 설정: the betting wait and the table's pace and sound (app/settings_handlers.cpp).
    void applySettings(int bettingWait, const TableSettings& settings);
    void loadTableSettings();  // from table.ini in the game folder, when the controller is made

    // ---- Shoe (game/shoe_handlers.cpp) ----------------------------------------------------
    void SpeedButton1Click();  // builds and shuffles a new eight-deck shoe

    // ---- Cut and burn (game/cut_and_burn_handlers.cpp) ---------------------------------------------
    void BitBtn2Click();       // 확인 on the cut panel: cuts the shoe, then burns
    void BitBtn1Click();       // opens the first card and burns as many cards as its rank
    void SpeedButton2Click();  // 게임시작: closes the burn panel and opens betting

    // ---- Dealing (game/deal_handlers.cpp) -------------------------------------------------------------
    void Button1Click();   // deals a coup (or replaces an ended shoe) and credits it
    void Button2Click();   // puts the first four cards' faces in their slots
    void Button22Click();  // lays the first four cards face down, in dealing order
    void Button19Click();  // clears the result banners and the card slots
    void Button3Click();   // lays the Player's third card face down, if he draws one
    void Button17Click();  // lays the Banker's third card face down, if he draws one
    void cover1Click();    // turns over the Player's first card
    void cover2Click();    // turns over the Player's second card
    void cover3Click();    // turns over the Player's third card
    void cover4Click();    // turns over the Banker's first card
    void cover5Click();    // turns over the Banker's second card
    void cover6Click();    // turns over the Banker's third card

    // ---- Bets and chips (game/betting_handlers.cpp) -------------------------------------------------
    void SpeedButton4Click();   // picks the 1,000 chip
    void SpeedButton5Click();   // picks the 10,000 chip
    void SpeedButton6Click();   // picks the 100,000 chip
    void SpeedButton7Click();   // picks the 1,000,000 chip
    void SpeedButton8Click();   // picks the 10,000,000 chip
    void Panel30Click();        // bets the chip on Player
    void Panel29Click();        // bets the chip on Banker
    void Panel34Click();        // bets the chip on Tie
    void Panel32Click();        // bets the chip on Super 6
    void Panel38Click();        // bets the chip on Player Pair
    void Panel36Click();        // bets the chip on Banker Pair
    void SpeedButton15Click();  // bets the chip on Picture
    void Panel56Click();        // the Picture amount box: bets as its icon does
    void zero_bettingClick();   // 취소: returns every bet to the bankroll
    void Button21Click();       // shows the notice panel

    // A bet box: the name the tools give it, the handler that bets on it and the one its amount
    // box runs, the stake and the amount text it keeps in the state, and its limit.
    struct BetBox {
        const char* name;
        Handler click;
        Handler amountClick;
        qint32 TableState::*stake;
        QString TableState::*amountText;
        qint32 TableState::*limit;
    };
    // The seven bet boxes, the one table of them (game/betting_handlers.cpp).
    static const PerBox<BetBox> kBetBoxes;

    // ---- Aids to betting (game/bet_aids_handlers.cpp) ----------------------------------------------
    void rebetClick();                      // 재배팅: the last coup's bets again
    void undoChipClick();                   // 한 칩 취소: takes back the last chip (or rebet) placed
    void takeBackClick(const BetBox& box);  // a right click on a box: takes back its bet

    // ---- Settlement and credit (game/settlement_handlers.cpp) ---------------------------------------
    void Button18Click();        // announces the coup: banners, records, roads, then the save
    void win_lose_checkClick();  // credits the coup's returns and reports the bankroll

    // ---- Bankroll sync, grades and recharge (game/bankroll_sync_handlers.cpp) -------------------------
    // Reports the bankroll and the amount just credited; stops the game when the service
    // does not confirm. False when the game was stopped.
    bool report_bankroll(qint32 bankroll, qint32 credited);
    void Button20Click();       // sets the bankroll to the recharge amount and reports it
    void SpeedButton16Click();  // 재충전: recharges from the wallet when the bankroll runs low
    void SpeedButton17Click();  // opens the home page and closes the table
    void SpeedButton18Click();  // the grade icon: does nothing
    // Puts the badge of a grade value on `level_img`.
    void showGradeBadge(qint32 grade);

    // ---- Configuration and version labels (service/configuration_handlers.cpp) ------------------------
    void get_webClick();        // reads limits, addresses and version from the service
    void new_downloadClick();   // opens the download page of a newer version
    void version_textClick();   // a version label: does nothing
    void version_text2Click();  // a version label: does nothing
    void Label15Click();        // a header label: does nothing
    void Button28Click();       // test_php: shows the developer test page's answer as its caption

    // ---- Round cycle (game/round_cycle_handlers.cpp) --------------------------------------------------
    void Timer1Timer();     // one second of the round: the next step of `kRoundSteps` that is due
    void Timer2Timer();     // the automatic cut and start
    void autogame1Click();  // 자동 / 수동: pauses or resumes the round

    // ---- Main road and six-row road (roads/main_road_handlers.cpp) -----------------------------------
    void Button4Click();   // Banker
    void Button5Click();   // Player
    void Button8Click();   // super 6
    void Button9Click();   // tie
    void Button6Click();   // six-row Banker
    void Button7Click();   // six-row Player
    void Button10Click();  // six-row tie

    // ---- Derived roads (roads/derived_roads_handlers.cpp) ---------------------------------------------
    void Button11Click();  // Banker on the first derived road
    void Button12Click();  // Player on the first derived road
    void Button13Click();  // Banker on the second derived road
    void Button14Click();  // Player on the second derived road
    void Button15Click();  // Banker on the third derived road
    void Button16Click();  // Player on the third derived road
    void china1Click();    // a blank step on the first derived road
    void china2Click();    // a blank step on the second derived road
    void china3Click();    // a blank step on the third derived road

    // ---- Redraw, erase and road pictures (roads/road_pictures_handlers.cpp) ---------------------------
    void save_picClick();   // saves the five road pictures
    void draw_allClick();   // redraws the main road from the records
    void Button24Click();   // erases the last coup from the records and redraws
    void Button25Click();   // clears the records and the road positions
    void draw_mainClick();  // a blank step on the main road
    void draw_sixClick();   // a blank step on the six-row road
    void Button26Click();   // shows the main road's last position

    // ---- Game save, restore, snapshot and reset (storage/game_save_handlers.cpp,
    // game_restore_handlers.cpp, snapshot_handlers.cpp, reset_handlers.cpp) ---------------------
    void savefClick();             // saves the whole game in one batch
    void openfClick();             // restores the saved game and asks the service for the coins
    void save_numsClick();         // keeps the road positions before a main-road entry
    void open_numsClick();         // puts those road positions back
    void reset_but_mycashClick();  // clears the table, the records and the shoe, keeping the log
    void IniPropStorage1RestoreProperties(QObject* Sender);  // nothing to restore beyond openfClick

    // ---- Training centre (training/training_handlers.cpp) --------------------------------------
    void trainingButtonClick();        // opens or closes the panel (the header button, F9)
    void trainingTabChanged(int tab);  // keeps the tab shown, so the panel opens on it after a restart
    void resetStatisticsClick();       // 통계 초기화: the session's statistics start after the last coup
    void exportCoupsClick();           // CSV 내보내기: writes the coup log to a file the player picks
    // The coup log as CSV text, and written to `path`; throws TovixError in Korean.
    QByteArray coupLogCsv() const;
    void exportCoups(const QString& path);
    // The strategy tester (training/strategy_handlers.cpp): starts a run of `settings` on its
    // worker unless one is going on or the settings cannot run (then says why), and stops it.
    void strategyRunClick(const StrategySettings& settings);
    void strategyCancelClick();

    // ---- Third-card drill (training/drill_handlers.cpp) ------------------------------------
    void drillAnswerClick(bool draws);  // 받음 / 멈춤 (D / S) on the drill tab
    void drillNextClick();              // 다음 (Space): the next hand after one answered through
    void drillResetClick();             // 기록 초기화: forgets the drill's progress, once confirmed

    // ---- Calls during play (training/calls_handlers.cpp) --------------------------------------------
    void setCalls(bool on);            // the switch on the drill tab
    void callAnswerClick(bool draws);  // 받음 / 멈춤 (D / S) on the call bar

    // The folder of the game files, and a file in it.
    const QString& gameFolder() const { return folder_; }
    QString gameFile(const QString& name) const;

private:
    // Lets the message loop run, so the window repaints and ticks can arrive.
    void processMessages();
    // One 300 ms step of an animation, with the message loop running.
    void stepPause();
    // A generator for one operation, seeded once from `seedSource`.
    std::mt19937 newGenerator() const;
    bool loginLeft() const;

    // Appends a line to the game log `ListBox5` and the progress trace `Memo2`.
    void log(const QString& line);
    void trace(const QString& line);

    // Shared steps of the handlers.
    void placeBet(const BetBox& box);
    // The one rule of every bet (game/betting_handlers.cpp), and the moves between bankroll and boxes.
    bool betFits(const Bets& added) const;
    void stakeBets(const Bets& added);
    void unstakeBets(const Bets& taken);
    void rememberCoupBets();
    void chooseChip(qint32 value);
    Bets bets() const;
    void clearBets();
    CoupCards coupCards() const;
    void announceResult(qint64& wintotal);
    void payExtra(qint64& wintotal, qint64 amount, const QString& recordPrefix, const QString& prizePrefix);
    void recordPrize(const QString& recordPrefix, const QString& prizePrefix, qint64 amount);
    void closeAnnouncement(qint64 wintotal);
    bool cycleIdle() const;
    // One step of the round cycle: its phase, the marker it leaves, when it is due and the
    // handler that carries it out; `wholeCoup` steps are the ones super speed plays at once.
    // A step with `applies` is due only while that holds.
    struct RoundStep {
        round_cycle::Phase phase;
        round_cycle::Marker marker;
        round_cycle::Due due;
        qint32 count;
        bool wholeCoup;
        Handler run;
        bool (TForm1::*applies)() const = nullptr;
    };
    // Every step of the round in the order of play (game/round_cycle_handlers.cpp).
    static const RoundStep kRoundSteps[];
    bool stepDue(const RoundStep& step, qint32 count) const;
    void runStep(const RoundStep& step);
    void closeBetting();
    void reopenBetting();
    void advanceRound();
    qint32 roundTickMs() const;
    void clearTable();
    void announceCoup();
    bool holdResult();
    void startDealingCountdown();
    void revealFirstFour();
    void playWholeCoup();
    // The exit button's work before the window closes.
    void leaveTable();
    // The shoe's next card, read (and taken) from entry 0; throws on a damaged entry.
    int frontCard() const;
    int takeFrontCard();
    // Shows a card's face in a slot; a code without a face leaves the slot as it was.
    static void showCard(PictureSlot& slot, int code);
    void showThirdCard(int slot, qint32 code, const QString& guide);
    void reveal(int slot);
    void replaceShoe();
    void openBetting();
    // The cards the shoe still deals: the table's own, or the service's count.
    qsizetype cardsLeft() const;
    // What the service's cut opens: the first card and the burnt cards, in the order taken.
    struct BurnCards {
        int first = 0;
        QList<int> burnt;
    };

    // The service's shoe (game/served_shoe_handlers.cpp).
    // A member request with the id and password in front; its fields when the answer succeeded,
    // otherwise the game stops and nullopt.
    std::optional<QHash<QString, QString>> askServed(Request request, const QStringList& values);
    void askNewShoe();
    std::optional<BurnCards> askCut();
    bool dealServedCoup(Coup& coup);
    void confirmServedBankroll();
    void askRecharge();
    void retireServedShoe();
    void revealRetiredShoes();
    struct RetiredShoe {
        qint32 number;
        QString commit;
        qint32 cut;
        QString shown;
    };
    bool waitsForCheck(qint32 number) const;
    void waitForCheck(const RetiredShoe& shoe);
    void keepShoesToCheck();
    void checkRevealedShoe(const RetiredShoe& shoe);
    void noteShoeCheck(const QString& line);
    // Shoes over and not yet revealed, checked after the next new shoe; kept in the game folder.
    std::vector<RetiredShoe> retired_;
    // The bankroll the service answered for the coup being credited.
    std::optional<qint32> servedBankroll_;

    // Service helpers (service/configuration_handlers.cpp, game/bankroll_sync_handlers.cpp).
    void applyLimit(const QStringList& lines, qsizetype index, qint32& limit, QString& shown);
    // Shows the recharge button while the coins at hand are below the recharge amount.
    void offerRecharge();
    QString memberId() const;
    QString memberPassword() const;
    // The password the game restore asks with for the member of the settings file.
    QString restoredMemberPassword() const;
    // The answer to one member request of the table, from answerMemberRequest or the service.
    QString askMemberRequest(Request request, const QStringList& values);
    // The game stops: the message, then the main window closes.
    void stopGame(const QString& answer);

    // Roads helpers (roads/main_road_handlers.cpp, roads/derived_roads_handlers.cpp,
    // storage/snapshot_handlers.cpp).
    // A side is 0 Banker or 1 Player (the radio groups' indices); -1 is a main-road tie.
    // Keeps the road positions from before a main-road entry (the coordinate snapshot).
    void takeCoordinateSnapshot();
    void mainRoadEntry(int side, const QImage& symbol);
    // Sets the side, moves the main road's counters and stamps the mark.
    void advanceMainRoad(int side, const QImage& symbol);
    void closeMainRoadEntry(int side);
    void sixRowEntry(const QImage& symbol);
    void advanceSixRow(const QImage& symbol);
    // Derived roads are numbered 0..2 here (roads 1..3 of the table).
    void derivedRoadEntry(int road, int side);
    void derivedBlankAdvance(int road);
    // Counts a repeat of the same side; true when the entry was one.
    bool countDerivedRepeat(int road);
    void swapRoadSymbols(int road, bool towardsPlayer);
    void advanceDerivedRoad(int road, const QImage& symbol);

    // Storage helpers (storage/game_save_handlers.cpp, storage/game_restore_handlers.cpp).
    // Runs a save or restore: the round cycle and the hotkeys wait until it has ended.
    void whileStorageBusy(const std::function<void()>& body);
    // Runs `body` with every game file it writes held back, then writes them all together or,
    // on any failure, none of them; a nested call joins the outer one.
    void inOneBatch(const std::function<void()>& body);
    // A game file written, or removed, within the open batch (or in one of its own).
    void writeGameFile(const QString& name, const QByteArray& bytes);
    void removeGameFile(const QString& name);
    // The member's coins from a service request (game or wallet coins): the answer's digits,
    // 0 when the request fails or has none.
    qint32 memberAmount(Request request);
    void restoreSettings();
    void restoreRecordLists();
    void restoreRoadPictures();
    void restoreTableState();
    void restorePictures();
    void restoreShoe();

    // Training helpers (training/training_handlers.cpp).
    void startTrainingShoe();
    void forgetTrainingShoe();
    void seeCard(int code);
    // Counts the card in a table slot (0..5) as seen once it is face up.
    void seeTableCard(int slot);
    // The unseen cards by rank; none when the cards seen in this shoe are not known.
    std::optional<RankCounts> unseenCards();
    // Computes the odds of the next coup when the unseen cards changed.
    void refreshOdds();
    // Keeps the unseen cards and the odds shown for the coup about to be dealt.
    void noteDeal();
    // Appends the announced coup to the log.
    void recordCoup();
    // Puts the log's new lines and the training state in the open batch.
    void saveTraining();
    void loadTraining();
    // Reads the drill's progress and deals its first hand; puts it in the open batch.
    void loadDrill();
    void saveDrill();
    // The time since `askedAt`, as an answer time.
    qint64 answerMillis(qint64 askedAt) const;
    // Round-cycle steps of calls during play: a call is asked once a coup, when switched on.
    bool callsAsked() const;
    bool playerCallDue() const;
    bool bankerCallDue() const;
    void askPlayerCall();
    void askBankerCall();
    void askCall(const DrillCell& cell);
    void missCall();
    // Scores the pending call and lets the coup go on from the count it was asked at.
    void endCall(bool draws, bool missed);
    // The coup's calls start afresh.
    void forgetCalls();

    // Hotkeys: identifiers of Ctrl+F1..F6 and F8 (there is no seventh), registered in
    // FormCreate and released in FormDestroy.
    void registerHotKeys();
    void releaseHotKeys();
    qint32& hotkeyId(int functionKey);
    // Ends a save or restore begun while `wasBusy` held; the outermost one, when it
    // `finished`, then runs the hotkeys that waited for it.
    void endStorage(bool wasBusy, bool finished);
    qint32 MY_ID1 = 0, MY_ID2 = 0, MY_ID3 = 0, MY_ID4 = 0, MY_ID5 = 0, MY_ID6 = 0, MY_ID8 = 0;
    MessageHandler PrevWndProc;

    Desktop& desktop;
    QString folder_;
    std::unique_ptr<FileBatch> batch_;
    // A save or restore is under way: the round cycle and the hotkeys wait.
    bool storageBusy_ = false;
    // While a shoe is being shuffled: a save then keeps no shoe, never one half laid out.
    bool shuffling_ = false;
    // Hotkeys pressed while a save or restore was under way, run once it has ended.
    std::vector<qint32> pendingHotkeys_;
    // The game-mode question has been answered: the hotkeys act from then on.
    bool gameModeChosen_ = false;
};
