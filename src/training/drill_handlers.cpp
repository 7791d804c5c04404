// The third-card drill's operations: answers, the next hand, the progress kept in the game
// folder. They touch only the training state, never the table or the round cycle.
#include "app/tform1.h"
#include "base/errors.h"
#include "platform/desktop.h"
#include "storage/file_io.h"

#include <algorithm>

namespace {
const QString kDrillFile = QStringLiteral("drill.txt");
const QString kDamagedDrillFile = QStringLiteral("drill-damaged.txt");
// A question left on the screen while the player is away counts this long at most.
constexpr qint64 kLongestAnswerMs = 60000;
}  // namespace

qint64 TForm1::answerMillis(qint64 askedAt) const
{
    return std::clamp<qint64>(desktop.nowMs() - askedAt, 0, kLongestAnswerMs);
}

// A damaged progress file is kept aside under another name and the drill starts again.
void TForm1::loadDrill()
{
    DrillProgress progress;
    try {
        if (const std::optional<QByteArray> bytes = file_io::read_file(gameFile(kDrillFile), file_io::kIniLimit)) {
            if (std::optional<DrillProgress> read = read_drill_progress(*bytes)) {
                progress = std::move(*read);
            } else {
                file_io::replace_file(gameFile(kDamagedDrillFile), *bytes);
                throw TovixError(QStringLiteral("연습 기록 파일이 손상되어 연습 기록을 새로 시작합니다: %1 (손상된 "
                                                "파일은 %2 로 보관했습니다)")
                                     .arg(kDrillFile, kDamagedDrillFile));
            }
        }
    } catch (const TovixError& error) {
        desktop.showError(error.message());
    }
    training.drill = DrillState{};
    training.drill.questions = std::make_unique<Drill>(seedSource(), std::move(progress));
    training.drill.askedAt = desktop.nowMs();
    ++training.drillRevision;
}

void TForm1::saveDrill()
{
    if (training.drill.questions)
        writeGameFile(kDrillFile, drill_progress_text(training.drill.questions->progress()));
}

void TForm1::drillAnswerClick(bool draws)
{
    DrillState& d = training.drill;
    if (!d.questions || d.finished)
        return;
    const DrillHand hand = d.questions->hand();
    const bool lastOfHand = d.questions->step() + 1 >= hand.cells.size();
    d.millis = answerMillis(d.askedAt);
    d.feedback = d.questions->answer(draws, d.millis);
    ++d.sessionAsked;
    d.sessionRight += d.feedback->right ? 1 : 0;
    if (lastOfHand)
        d.finished = hand;
    d.askedAt = desktop.nowMs();
    ++training.drillRevision;
    inOneBatch([this] { saveTraining(); });
}

void TForm1::drillNextClick()
{
    DrillState& d = training.drill;
    if (!d.finished)
        return;
    d.finished.reset();
    d.askedAt = desktop.nowMs();
    ++training.drillRevision;
}

void TForm1::drillResetClick()
{
    DrillState& d = training.drill;
    if (!d.questions || !desktop.askYesCancel(QStringLiteral(
                            "연습 기록(칸마다의 정답률, 복습할 칸, 답한 시간, 게임 중 콜 점수)을 모두 지울까요?")))
        return;
    d.questions->reset_progress();
    d.feedback.reset();
    d.sessionAsked = 0;
    d.sessionRight = 0;
    training.calls.right = 0;
    training.calls.wrong = 0;
    training.calls.missed = 0;
    ++training.drillRevision;
    inOneBatch([this] { saveTraining(); });
}
