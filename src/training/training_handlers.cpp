// The training centre's operations on the table: the coup log, the cards seen, the odds shown,
// and the panel's buttons.
#include "app/tform1.h"
#include "base/errors.h"
#include "game/coup_fields.h"
#include "platform/desktop.h"
#include "storage/file_batch.h"
#include "storage/file_io.h"
#include "storage/ini_text.h"
#include "training/unseen.h"

#include <QFile>

namespace {
// Bare names: loadTraining turns them into paths with gameFile, while batch_ takes them as they
// are.
const QString kLogFile = QStringLiteral("coups.csv");
const QString kDamagedLogFile = QStringLiteral("coups-damaged.csv");
const QString kTrainingFile = QStringLiteral("training.ini");
const QString kTrainingSection = QStringLiteral("training");

using IniValues = QList<QPair<QString, QString>>;

// The strategy tester's last settings, under keys of their own.
IniValues strategy_values(const StrategySettings& s)
{
    // Only these seven fields are kept; table limits, band points and the shuffle come back as the
    // defaults of StrategySettings. strategy_settings_of reads the same keys, so both must change
    // together.
    return {{QStringLiteral("strategy_system"), QLatin1StringView(staking_system_name(s.system))},
            {QStringLiteral("strategy_side"), QLatin1StringView(bet_side_name(s.side))},
            {QStringLiteral("strategy_sessions"), QString::number(s.sessions)},
            {QStringLiteral("strategy_coups"), QString::number(s.coups)},
            {QStringLiteral("strategy_bankroll"), QString::number(s.bankroll)},
            {QStringLiteral("strategy_unit"), QString::number(s.unit)},
            {QStringLiteral("strategy_seed"), QString::number(s.seed)}};
}

// Settings that are missing, damaged or could not run are forgotten: the tab keeps its defaults.
std::optional<StrategySettings> strategy_settings_of(const QByteArray& text)
{
    const auto value = [&](const char* key) {
        return ini_text::value(text, kTrainingSection, QLatin1String(key)).value_or(QString());
    };
    // A missing or unreadable number becomes -1, which the checks below can turn down.
    const auto number = [&](const char* key) { return ini_text::to_integer(value(key)).value_or(-1); };
    const auto system = staking_system_named(value("strategy_system").toStdString());
    const auto side = bet_side_named(value("strategy_side").toStdString());
    StrategySettings s;
    s.sessions = number("strategy_sessions");
    s.coups = number("strategy_coups");
    s.bankroll = number("strategy_bankroll");
    s.unit = number("strategy_unit");
    const qint32 seed = number("strategy_seed");
    // The seed is tested while still signed: as quint32, -1 would become 4294967295 and pass for a
    // real seed.
    if (!system || !side || seed < 0)
        return std::nullopt;
    s.system = *system;
    s.side = *side;
    s.seed = quint32(seed);
    // The limits for starting a run apply to stored settings too, so an edited file cannot bring
    // back a run that is too large.
    if (!strategy_run_problem(s).isEmpty())
        return std::nullopt;
    return s;
}

QString codes_text(const QList<int>& codes)
{
    QStringList texts;
    for (int code : codes)
        texts.append(QString::number(code));
    return texts.join(u' ');
}

// Reverses codes_text: "5 12" gives two codes and an empty text an empty list. One bad word
// rejects the whole list, because unseen counts worked out from part of the cards would be wrong.
QList<int> codes_of(const QString& text)
{
    QList<int> codes;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = word.toInt(&ok);
        if (!ok || !is_card_code(code))
            throw TovixError(QStringLiteral("훈련 상태 파일이 손상되었습니다: %1 (seen)").arg(kTrainingFile));
        codes.append(code);
    }
    return codes;
}
}  // namespace

// The one place a new shoe begins for the training centre: a new number, nothing seen yet.
void TForm1::startTrainingShoe()
{
    // The seen cards are emptied before refreshOdds, which derives the unseen counts from them.
    ++training.shoe;
    training.seen.clear();
    training.seenKnown = true;
    training.counted = {};
    refreshOdds();
}

void TForm1::forgetTrainingShoe()
{
    // Unlike startTrainingShoe, this leaves the shoe number alone and does not work out the odds
    // again.
    training.seen.clear();
    training.seenKnown = true;
    training.counted = {};
    forgetCalls();
}

void TForm1::seeCard(int code)
{
    // Other codes are dropped, so the list holds valid cards only, as codes_of demands when it is
    // read back.
    if (is_card_code(code))
        training.seen.append(code);
}

void TForm1::seeTableCard(int slot)
{
    // A reference, so setting it below marks the slot itself. A card turned during play is then
    // not counted again when recordCoup goes through all six slots, and an empty slot stays
    // unmarked.
    bool& counted = training.counted[std::size_t(slot)];
    const int code = coup_of(state).cards[std::size_t(slot)];
    if (counted || !is_card_code(code))
        return;
    counted = true;
    seeCard(code);
}

std::optional<RankCounts> TForm1::unseenCards()
{
    // Once set to false this lasts until a new or forgotten shoe resets it; cards seen later
    // cannot make up for those missed.
    if (!training.seenKnown)
        return std::nullopt;
    // No shoe on the table: the next coup comes from a fresh one.
    if (cardsLeft() == 0)
        return deck_rank_counts(kDecksPerShoe);
    // A full shoe less the cards seen. Where the shoe's own list is at hand it serves as a check,
    // and counts that do not fit it mean that some cards went by unseen.
    const RankCounts unseen = unseen_counts(training.seen);
    // The service's shoe is not on this machine: the cards seen alone give the unseen ones.
    if (!state.ListBox3.isEmpty() && !unseen_fits_shoe(unseen, state.ListBox3)) {
        training.seenKnown = false;
        return std::nullopt;
    }
    return unseen;
}

void TForm1::refreshOdds()
{
    // Leaves training.odds empty when the unseen cards are unknown or fewer than kOddsMinCards, so
    // readers must test it first.
    const std::optional<RankCounts> unseen = unseenCards();
    if (!unseen || card_total(*unseen) < kOddsMinCards) {
        training.odds.reset();
        return;
    }
    // oddsCounts is the key of the stored odds and means something only while odds is set. Equal
    // rank counts give equal odds, so the exact calculation is skipped.
    if (training.odds && training.oddsCounts == *unseen)
        return;
    training.odds = exact_odds(*unseen);
    training.oddsCounts = *unseen;
}

void TForm1::noteDeal()
{
    // The marks belong to the last coup's slots; left set, they would keep the new cards in those
    // slots from being counted.
    training.counted = {};
    forgetCalls();
    refreshOdds();
    // A snapshot for recordCoup: by the time the coup is logged, its own cards have joined the
    // seen ones, and the current counts no longer show what the bets faced. Both stay empty when
    // there are no odds.
    training.dealUnseen = training.odds ? std::optional(training.oddsCounts) : std::nullopt;
    training.dealOdds = training.odds;
}

// Every card of the coup is face up by now; one the player never turned counts as seen too.
void TForm1::recordCoup()
{
    const Coup coup = coup_of(state);
    // Slots 0 to 2 are the Player's cards and 3 to 5 the Banker's. The third cards, 2 and 5, may
    // be absent, so they are not required.
    if (!is_card_code(coup.cards[0]) || !is_card_code(coup.cards[1]) || !is_card_code(coup.cards[3]) ||
        !is_card_code(coup.cards[4]))
        return;  // a deal cut short by a damaged shoe is no coup
    for (int slot = 0; slot < 6; ++slot)
        seeTableCard(slot);

    const CoupReturns returns = coup_returns(coupCards(), bets());
    const std::vector<CoupRecord>& records = training.log.records();
    CoupRecord r;
    // Logged shoes count from 1, even if no shoe number has been given yet.
    r.shoe = std::max(training.shoe, 1);
    // If the last record is coup 17 of shoe 4, the next coup in shoe 4 is 18, while the first in
    // shoe 5 is 1.
    r.coup = !records.empty() && records.back().shoe == r.shoe ? records.back().coup + 1 : 1;
    r.player = {coup.cards[0], coup.cards[1], coup.cards[2]};
    r.banker = {coup.cards[3], coup.cards[4], coup.cards[5]};
    r.playerTotal = coup.ptotal;
    r.bankerTotal = coup.btotal;
    r.result = returns.letter;
    r.playerPair = returns.playerPair;
    r.bankerPair = returns.bankerPair;
    r.picture = returns.picture;
    r.bets = bets();
    r.staked = bets().total();
    r.returned = returns.total();
    r.bankrollAfter = state.mycash;
    r.unseen = training.dealUnseen;
    r.odds = training.dealOdds;
    training.log.append(r);
    // Emptied so that a later coup cannot be logged with this deal's odds.
    training.dealUnseen.reset();
    training.dealOdds.reset();
    ++training.revision;
}

void TForm1::saveTraining()
{
    // Needs an open batch, which the button handlers provide through inOneBatch. The log either
    // replaces its file or adds bytes at a known offset.
    if (const auto write = training.log.pendingWrite()) {
        if (write->whole)
            batch_->write(kLogFile, write->bytes);
        else
            batch_->append(kLogFile, write->offset, write->bytes);
        // The log hears of the write only after the commit, so records of a batch that fails still
        // count as unwritten. The callback keeps its own copy, as `write` is gone by then.
        batch_->onCommitted([this, done = *write] { training.log.written(done); });
    }
    IniValues values{{QStringLiteral("shoe"), QString::number(training.shoe)},
                     {QStringLiteral("seen"), codes_text(training.seen)},
                     {QStringLiteral("seen_known"), training.seenKnown ? "1" : "0"},
                     {QStringLiteral("stats_shoe"), QString::number(training.statsFromShoe)},
                     {QStringLiteral("stats_coup"), QString::number(training.statsFromCoup)},
                     {QStringLiteral("panel"), training.panelOpen ? "1" : "0"},
                     {QStringLiteral("tab"), QString::number(training.tab)},
                     {QStringLiteral("calls"), training.calls.on ? "1" : "0"},
                     {QStringLiteral("calls_right"), QString::number(training.calls.right)},
                     {QStringLiteral("calls_wrong"), QString::number(training.calls.wrong)},
                     {QStringLiteral("calls_missed"), QString::number(training.calls.missed)}};
    if (training.strategyLastSettings)
        values.append(strategy_values(*training.strategyLastSettings));
    if (!training.shoeChecks.isEmpty())
        values.append({QStringLiteral("shoe_check"), training.shoeChecks.first()});
    // Built from an empty text, so the file holds just the values listed here: a key left out of
    // the list disappears at the next save.
    writeGameFile(kTrainingFile, ini_text::with_values({}, kTrainingSection, values));
    saveDrill();
}

// Reads the log and the training state once, when the game is first restored. A damaged log
// is kept aside under another name and the log starts again; the game goes on either way.
void TForm1::loadTraining()
{
    if (training.loaded)
        return;
    // Set before reading, so a failed load is reported once and not tried again.
    training.loaded = true;
    ++training.revision;
    try {
        const QString path = gameFile(kLogFile);
        // Kept outside the inner try, so its handler still has the original bytes to put aside.
        // The error is then thrown on to the outer handler, which shows it.
        const std::optional<QByteArray> bytes = file_io::read_file(path, file_io::kListLimit * 2);
        try {
            const CoupLog::Reading reading = training.log.load(bytes);
            // An append a crash cut short is trimmed now.
            if (reading.cutShort && !QFile::resize(path, reading.wholeLines))
                throw TovixError(QStringLiteral("훈련 기록 파일을 고칠 수 없습니다: %1").arg(kLogFile));
        } catch (const TovixError&) {
            if (bytes)
                file_io::replace_file(gameFile(kDamagedLogFile), *bytes);
            throw;
        }
    } catch (const TovixError& error) {
        desktop.showError(error.message());
    }
    // A separate try: trouble with the log does not keep the training state from being read.
    try {
        const QByteArray text = file_io::read_file(gameFile(kTrainingFile), file_io::kIniLimit).value_or(QByteArray());
        const auto number = [&](const char* key, qint32 fallback) {
            const auto value = ini_text::value(text, kTrainingSection, QLatin1String(key));
            return value ? ini_text::to_integer(*value).value_or(fallback) : fallback;
        };
        const std::vector<CoupRecord>& records = training.log.records();
        // The shoe numbers go on from the log's last, also when this file is missing.
        training.shoe = std::max(number("shoe", 0), records.empty() ? 0 : records.back().shoe);
        // Throws on a damaged list. The shoe number is already set by then, but the fields below
        // keep the values they had.
        training.seen = codes_of(ini_text::value(text, kTrainingSection, QStringLiteral("seen")).value_or(QString()));
        // Without a file nothing tells which cards have left the shoe, so they count as unknown; a
        // file that merely lacks the key counts as known.
        training.seenKnown = number("seen_known", text.isEmpty() ? 0 : 1) != 0;
        training.statsFromShoe = number("stats_shoe", 0);
        training.statsFromCoup = number("stats_coup", 0);
        training.panelOpen = number("panel", 0) != 0;
        training.tab = number("tab", 0);
        training.calls.on = number("calls", 0) != 0;
        // The tallies cannot be negative, so a negative number in the file becomes 0.
        training.calls.right = std::max(number("calls_right", 0), 0);
        training.calls.wrong = std::max(number("calls_wrong", 0), 0);
        training.calls.missed = std::max(number("calls_missed", 0), 0);
        const QString check = ini_text::value(text, kTrainingSection, QStringLiteral("shoe_check")).value_or(QString());
        training.shoeChecks = check.isEmpty() ? QStringList{} : QStringList{check};
        training.strategyLastSettings = strategy_settings_of(text);
        ++training.strategySettingsLoaded;
    } catch (const TovixError& error) {
        // The list of seen cards may be missing or stale after an error, so no odds are derived
        // from it until the shoe changes.
        training.seenKnown = false;
        desktop.showError(error.message());
    }
    loadDrill();
}

void TForm1::trainingButtonClick()
{
    training.panelOpen = !training.panelOpen;
    // Restarts the drill's clock, so time spent with the panel closed does not count towards an
    // answer.
    training.drill.askedAt = desktop.nowMs();
    inOneBatch([this] { saveTraining(); });
}

void TForm1::trainingTabChanged(int tab)
{
    // Not saved here; the tab reaches the file with the next saveTraining.
    training.tab = tab;
    // A drill question brought back into view is timed from now.
    training.drill.askedAt = desktop.nowMs();
}

void TForm1::resetStatisticsClick()
{
    const std::vector<CoupRecord>& records = training.log.records();
    // Deletes no records: it stores the shoe and coup of the last one as the mark from which
    // statistics start, or 0 and 0 for an empty log.
    training.statsFromShoe = records.empty() ? 0 : records.back().shoe;
    training.statsFromCoup = records.empty() ? 0 : records.back().coup;
    ++training.revision;
    inOneBatch([this] { saveTraining(); });
}

QByteArray TForm1::coupLogCsv() const
{
    // Built from the records in memory, so coups not yet written to the log file are included.
    QByteArray text = coup_csv::header();
    for (const CoupRecord& r : training.log.records())
        text += coup_csv::row(r);
    return text;
}

void TForm1::exportCoups(const QString& path)
{
    file_io::replace_file(path, coupLogCsv());
}

void TForm1::exportCoupsClick()
{
    const QString path = desktop.askSaveFileName(QStringLiteral("CSV 내보내기"), QStringLiteral("tovix-coups.csv"),
                                                 QStringLiteral("CSV 파일 (*.csv)"));
    // An empty path means the dialog was dismissed, and nothing is written.
    if (path.isEmpty())
        return;
    exportCoups(path);
    // Reached only after exportCoups returns, so an export that throws is not announced as done.
    desktop.showMessage(QStringLiteral("%1개 게임을 내보냈습니다: %2").arg(training.log.records().size()).arg(path));
}
