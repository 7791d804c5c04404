/*
 * Deals starting hands from the drill's own shoe, turns each into one or two draw-or-stand
 * questions and scores the answers by cell. An answer goes through score(), which updates the
 * cell's record, and then step_ moves on; once the hand has no question left, deal_next_hand()
 * replaces it. The review flags in progress_ and the list reviewOrder_ describe the same cells and
 * must change together. Progress also has a strict text form, read back whole or not at all.
 */
#include "training/drill.h"

#include "game/cards.h"
#include "game/third_card.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace {

constexpr QByteArrayView kProgressHeader = "tovix-drill 1";
// A wanted cell comes up within a few hundred coups (the rarest about 1 in 150); past this
// many the drill deals a fresh hand instead.
constexpr int kMostDealsForACell = 20000;

// Only the last digit counts: values 7 and 8 make 15, a total of 5.
int two_card_total(int first, int second)
{
    return (card_value(first) + card_value(second)) % 10;
}

}  // namespace

DrillHand drill_hand(const Coup& coup)
{
    // The Player's cards start at index 0 and the Banker's at 3; index 2 holds 0 when the Player
    // took no third card.
    const auto& c = coup.cards;
    const int p2 = two_card_total(c[0], c[1]);
    const int b2 = two_card_total(c[3], c[4]);
    DrillHand hand{coup, {{DrillQuestion::PlayerDraws, p2, b2 >= 8 ? 1 : 0}}};
    // A natural on either side ends the coup: the Banker has nothing to decide.
    if (p2 < 8 && b2 < 8)
        hand.cells.push_back({DrillQuestion::BankerDraws, b2, c[2] == 0 ? -1 : card_value(c[2])});
    return hand;
}

bool drill_cell_exists(const DrillCell& cell)
{
    if (cell.question == DrillQuestion::PlayerDraws)
        return cell.total >= 0 && cell.total <= 9 && (cell.third == 0 || cell.third == 1);
    // A Banker total stops at 7 because a natural leaves no Banker question. Third -1 means no
    // card, while 0 is a drawn card worth nothing.
    return cell.total >= 0 && cell.total <= 7 && cell.third >= -1 && cell.third <= 9;
}

bool drill_answer(const DrillCell& cell)
{
    // The cell keeps only whether the Banker has a natural, so 8 represents both 8 and 9, and 0
    // represents the lower totals.
    if (cell.question == DrillQuestion::PlayerDraws)
        return player_draws(cell.total, cell.third == 1 ? 8 : 0);
    return banker_draws(0, cell.total, cell.third);
}

QString drill_rule_text(const DrillCell& cell)
{
    if (cell.question == DrillQuestion::PlayerDraws) {
        if (cell.total >= 8)
            return QStringLiteral("플레이어가 내추럴(8·9)이면 양쪽 모두 카드를 더 받지 않습니다.");
        if (cell.third == 1)
            return QStringLiteral("뱅커가 내추럴(8·9)이면 플레이어는 카드를 더 받지 않습니다.");
        if (cell.total <= 5)
            return QStringLiteral("플레이어는 두 장의 합이 0~5이면 한 장을 더 받습니다.");
        return QStringLiteral("플레이어는 두 장의 합이 6·7이면 멈춥니다.");
    }
    // Tested before the switch, because the sentences for 3 to 6 there depend on a third Player
    // card.
    if (cell.third < 0)
        return QStringLiteral("플레이어가 멈추면 뱅커는 0~5에서 받고 6·7에서 멈춥니다.");
    switch (cell.total) {
    case 0:
    case 1:
    case 2: return QStringLiteral("뱅커는 합이 0~2이면 언제나 한 장을 더 받습니다.");
    case 3: return QStringLiteral("뱅커 3은 플레이어의 세 번째 카드가 8일 때만 멈추고 나머지는 받습니다.");
    case 4: return QStringLiteral("뱅커 4는 플레이어의 세 번째 카드가 2~7일 때 받습니다.");
    case 5: return QStringLiteral("뱅커 5는 플레이어의 세 번째 카드가 4~7일 때 받습니다.");
    case 6: return QStringLiteral("뱅커 6은 플레이어의 세 번째 카드가 6·7일 때만 받습니다.");
    default: return QStringLiteral("뱅커 7은 언제나 멈춥니다.");
    }
}

int DrillProgress::asked() const
{
    int n = 0;
    for (const auto& [cell, record] : cells)
        n += record.asked;
    return n;
}

int DrillProgress::right() const
{
    int n = 0;
    for (const auto& [cell, record] : cells)
        n += record.right;
    return n;
}

qint64 DrillProgress::millis() const
{
    qint64 n = 0;
    for (const auto& [cell, record] : cells)
        n += record.millis;
    return n;
}

QByteArray drill_progress_text(const DrillProgress& progress)
{
    QByteArray text = kProgressHeader.toByteArray() + '\n';
    for (const auto& [cell, r] : progress.cells) {
        // read_drill_progress() takes the fields by position, so both must keep this order.
        // P,5,0,4,3,2,0,9000 is Player total 5 with no Banker natural, asked 4 times, right 3
        // times, the last 2 in a row, not under review, 9000 ms.
        const QList<qint64> fields{cell.total, cell.third, r.asked, r.right, r.rightInARow, r.review ? 1 : 0, r.millis};
        text += cell.question == DrillQuestion::PlayerDraws ? "P" : "B";
        for (qint64 field : fields)
            text += ',' + QByteArray::number(field);
        text += '\n';
    }
    return text;
}

std::optional<DrillProgress> read_drill_progress(QByteArrayView text)
{
    QList<QByteArray> lines = text.toByteArray().split('\n');
    if (lines.isEmpty() || lines.takeFirst() != kProgressHeader)
        return std::nullopt;
    DrillProgress progress;
    for (const QByteArray& line : lines) {
        // The line feed after the last row leaves an empty item in the split.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(',');
        if (parts.size() != 8 || (parts[0] != "P" && parts[0] != "B"))
            return std::nullopt;
        qint64 n[7];
        for (int i = 0; i < 7; ++i) {
            bool ok = false;
            n[i] = parts[i + 1].toLongLong(&ok);
            // Only the third-card field may be -1, and the two cell fields end at 9. The limit for
            // the rest keeps the counts within int, with room for one more increment.
            if (!ok || n[i] < (i == 1 ? -1 : 0) || n[i] > (i < 2 ? 9 : std::numeric_limits<qint32>::max() - 1))
                return std::nullopt;
        }
        const DrillCell cell{parts[0] == "P" ? DrillQuestion::PlayerDraws : DrillQuestion::BankerDraws, int(n[0]),
                             int(n[1])};
        const CellRecord record{int(n[2]), int(n[3]), int(n[4]), n[5] == 1, n[6]};
        // A repeated cell is refused, since its second line would replace the first record.
        if (!drill_cell_exists(cell) || record.right > record.asked || n[5] > 1 || progress.cells.contains(cell))
            return std::nullopt;
        progress.cells[cell] = record;
    }
    return progress;
}

// shoe_ is built from rng_, so rng_ must stay declared before it in the class.
Drill::Drill(quint32 seed, DrillProgress progress)
    : rng_(seed), shoe_(kDecksPerShoe, rng_), progress_(std::move(progress))
{
    // The order of entry into the review is not saved: after loading, cells wait in map order, by
    // question, total and third.
    for (const auto& [cell, record] : progress_.cells)
        if (record.review)
            reviewOrder_.push_back(cell);
    shoe_.open();
    deal_next_hand();
}

DrillFeedback Drill::answer(bool draws, qint64 millis)
{
    // Scored before step_ moves, because cell() reads step_. The feedback holds its own copy of
    // the cell, so it outlives the hand replaced below.
    const DrillFeedback feedback = score(cell(), draws, millis);
    if (++step_ >= hand_.cells.size())
        deal_next_hand();
    return feedback;
}

DrillFeedback Drill::score(const DrillCell& asked, bool draws, qint64 millis)
{
    const bool answer = drill_answer(asked);
    const bool right = draws == answer;
    CellRecord& r = progress_.cells[asked];
    ++r.asked;
    r.millis += std::max<qint64>(millis, 0);
    if (right) {
        ++r.right;
        ++r.rightInARow;
        // The run starts from 0 at the wrong answer, so wrong, right, right, right leaves the
        // review on the third right answer.
        if (r.review && r.rightInARow >= kRightInARowToLeaveReview) {
            r.review = false;
            std::erase(reviewOrder_, asked);
        }
    } else {
        r.rightInARow = 0;
        // A cell missed again while under review keeps its place in the list and is not added
        // twice; only its run restarts.
        if (!r.review) {
            r.review = true;
            reviewOrder_.push_back(asked);
        }
    }
    return {right, answer, asked};
}

void Drill::deal_next_hand()
{
    // Every other hand asks a cell under review, the longest waiting first.
    std::optional<DrillCell> due;
    // handsDealt_ is 0 for the first hand, so the review can supply the second, fourth and later
    // even hands.
    if (handsDealt_ % 2 == 1 && !reviewOrder_.empty())
        due = reviewOrder_.front();
    Coup coup = due ? coup_for(*due) : Coup{};
    // A first card of 0 marks the empty coup from coup_for(), and an ordinary hand is dealt
    // instead.
    if (!due || coup.cards[0] == 0) {
        if (!shoe_.can_deal())
            shoe_.open();
        shoe_.deal(coup);
    }
    // This happens even if the search failed, so a cell that was not found cannot hold the front.
    // With A and B waiting, A is tried and the order becomes B, A.
    if (due) {
        // Asked again, it waits behind the other cells under review.
        std::erase(reviewOrder_, *due);
        reviewOrder_.push_back(*due);
    }
    hand_ = drill_hand(coup);
    step_ = 0;
    ++handsDealt_;
}

// Deals on from the same shoe until a coup asks the cell; the coups passed over are used up.
Coup Drill::coup_for(const DrillCell& cell)
{
    Coup coup;
    for (int i = 0; i < kMostDealsForACell; ++i) {
        if (!shoe_.can_deal())
            shoe_.open();
        shoe_.deal(coup);
        const DrillHand hand = drill_hand(coup);
        if (std::find(hand.cells.begin(), hand.cells.end(), cell) != hand.cells.end())
            return coup;
    }
    return Coup{};
}
