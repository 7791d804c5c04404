#include "training/drill.h"

#include <gtest/gtest.h>

namespace {

// The published tableau: the Banker's two-card total by row, then D (draws) or S (stands)
// when the Player stood, and for each value 0..9 of the Player's third card.
constexpr const char* kBankerTableau[] = {
    "D DDDDDDDDDD",  // 0
    "D DDDDDDDDDD",  // 1
    "D DDDDDDDDDD",  // 2
    "D DDDDDDDDSD",  // 3
    "D SSDDDDDDSS",  // 4
    "D SSSSDDDDSS",  // 5
    "S SSSSSSDDSS",  // 6
    "S SSSSSSSSSS",  // 7
};

Coup coup_of(std::array<int, 6> cards)
{
    Coup coup;
    coup.cards = cards;
    return coup;
}

}  // namespace

TEST(DrillAnswers, FollowThePublishedTableau)
{
    for (int total = 0; total <= 9; ++total) {
        EXPECT_EQ(drill_answer({DrillQuestion::PlayerDraws, total, 0}), total <= 5) << total;
        EXPECT_FALSE(drill_answer({DrillQuestion::PlayerDraws, total, 1})) << total;
    }
    for (int banker = 0; banker <= 7; ++banker) {
        const char* row = kBankerTableau[banker];
        EXPECT_EQ(drill_answer({DrillQuestion::BankerDraws, banker, -1}), row[0] == 'D') << banker;
        for (int third = 0; third <= 9; ++third)
            EXPECT_EQ(drill_answer({DrillQuestion::BankerDraws, banker, third}), row[2 + third] == 'D')
                << banker << ' ' << third;
    }
}

TEST(DrillHands, AskTheBankerOnlyWithoutANatural)
{
    const struct {
        std::array<int, 6> cards;  // card1..card3, card4..card6
        std::vector<DrillCell> cells;
    } cases[] = {
        // Player 3+2, Banker 4+5: the Banker's natural stops the Player.
        {{13, 22, 0, 34, 45, 0}, {{DrillQuestion::PlayerDraws, 5, 1}}},
        // Player 4+4, a natural: one question.
        {{14, 24, 0, 33, 101, 0}, {{DrillQuestion::PlayerDraws, 8, 0}}},
        // Player 10+7 stands; the Banker's 3+K = 3 with the Player standing.
        {{10, 17, 0, 33, 203, 13}, {{DrillQuestion::PlayerDraws, 7, 0}, {DrillQuestion::BankerDraws, 3, -1}}},
        // Player A+2 draws an 8; the Banker's 3 stands on it.
        {{11, 12, 38, 23, 40, 0}, {{DrillQuestion::PlayerDraws, 3, 0}, {DrillQuestion::BankerDraws, 3, 8}}},
        // A picture as the Player's third card is worth 0.
        {{11, 12, 302, 16, 40, 0}, {{DrillQuestion::PlayerDraws, 3, 0}, {DrillQuestion::BankerDraws, 6, 0}}},
    };
    for (const auto& c : cases) {
        const DrillHand hand = drill_hand(coup_of(c.cards));
        EXPECT_EQ(hand.cells, c.cells) << c.cards[0];
        for (const DrillCell& cell : hand.cells) {
            EXPECT_TRUE(drill_cell_exists(cell));
            EXPECT_FALSE(drill_rule_text(cell).isEmpty());
        }
    }
}

TEST(DrillSchedule, AWrongCellComesBackUntilRightThreeTimesInARow)
{
    Drill drill(77);
    const DrillCell missed = drill.cell();
    drill.answer(!drill_answer(missed), 900);
    EXPECT_TRUE(drill.progress().cells.at(missed).review);

    // Answering everything right, the missed cell is asked in every other hand.
    int handsSinceAsked = 0, askedAgain = 0;
    while (drill.progress().cells.at(missed).review) {
        ASSERT_LT(handsSinceAsked, 3) << "the missed cell did not come back";
        bool asked = false;
        while (true) {
            const std::size_t step = drill.step();
            asked = asked || drill.cell() == missed;
            const bool lastQuestion = step + 1 == drill.hand().cells.size();
            drill.answer(drill_answer(drill.cell()), 1000);
            if (lastQuestion)
                break;
        }
        handsSinceAsked = asked ? 0 : handsSinceAsked + 1;
        askedAgain += asked ? 1 : 0;
    }
    const CellRecord& r = drill.progress().cells.at(missed);
    EXPECT_GE(r.rightInARow, kRightInARowToLeaveReview);
    EXPECT_EQ(askedAgain, kRightInARowToLeaveReview);
    EXPECT_EQ(r.asked - r.right, 1);
    EXPECT_EQ(drill.progress().asked() - drill.progress().right(), 1);
}

TEST(DrillSchedule, AWrongAnswerStartsTheRunOfRightAnswersAgain)
{
    Drill drill(5);
    const DrillCell first = drill.cell();
    drill.answer(!drill_answer(first), 0);
    // Answer right twice, wrong once, then the cell needs three more.
    int rights = 0;
    bool missedAgain = false;
    for (int i = 0; i < 400 && drill.progress().cells.at(first).review; ++i) {
        const bool isFirst = drill.cell() == first;
        const bool wrong = isFirst && rights == 2 && !missedAgain;
        missedAgain = missedAgain || wrong;
        rights += isFirst && !wrong ? 1 : 0;
        drill.answer(wrong ? !drill_answer(drill.cell()) : drill_answer(drill.cell()), 0);
    }
    EXPECT_TRUE(missedAgain);
    EXPECT_FALSE(drill.progress().cells.at(first).review);
    EXPECT_EQ(rights, 2 + kRightInARowToLeaveReview);
}

TEST(DrillSchedule, AResetForgetsTheCellsUnderReview)
{
    // Two drills on one seed: one misses its first question and is reset, the other answers it
    // right. From then on nothing is under review in either, so they ask the same questions.
    Drill reset(31), clean(31);
    reset.answer(!drill_answer(reset.cell()), 0);
    clean.answer(drill_answer(clean.cell()), 0);
    reset.reset_progress();
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(reset.cell(), clean.cell()) << "question " << i;
        reset.answer(drill_answer(reset.cell()), 0);
        clean.answer(drill_answer(clean.cell()), 0);
    }
}

TEST(DrillSchedule, ACallScoredElsewhereKeepsTheQuestionOnShow)
{
    Drill drill(9);
    const DrillCell shown = drill.cell();
    const DrillCell called{DrillQuestion::BankerDraws, 6, 7};
    const DrillFeedback feedback = drill.score(called, false, 2000);
    EXPECT_FALSE(feedback.right);
    EXPECT_TRUE(feedback.answer);
    EXPECT_EQ(drill.cell(), shown);
    EXPECT_TRUE(drill.progress().cells.at(called).review);
    EXPECT_EQ(drill.progress().millis(), 2000);
}

TEST(DrillProgressText, ReadsBackWhatItWroteAndRefusesDamage)
{
    DrillProgress progress;
    progress.cells[{DrillQuestion::PlayerDraws, 5, 0}] = {4, 3, 1, true, 5200};
    progress.cells[{DrillQuestion::BankerDraws, 3, -1}] = {2, 2, 2, false, 1300};
    const QByteArray text = drill_progress_text(progress);
    const auto back = read_drill_progress(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(drill_progress_text(*back), text);
    EXPECT_EQ(back->asked(), 6);
    EXPECT_EQ(back->right(), 5);
    EXPECT_EQ(back->millis(), 6500);

    // A drill restarted on saved progress asks the cell under review again.
    Drill resumed(3, *back);
    bool asked = false;
    for (int i = 0; i < 6 && !asked; ++i) {
        asked = resumed.cell() == DrillCell{DrillQuestion::PlayerDraws, 5, 0};
        resumed.answer(drill_answer(resumed.cell()), 0);
    }
    EXPECT_TRUE(asked);
    resumed.reset_progress();
    EXPECT_EQ(resumed.progress().asked(), 0);

    for (const char* damaged :
         {"", "tovix-drill 2\n", "tovix-drill 1\nP,5,0,4,3,1,1\n", "tovix-drill 1\nB,8,-1,1,1,1,0,0\n",
          "tovix-drill 1\nP,5,0,2,3,1,0,0\n", "tovix-drill 1\nP,5,0,x,3,1,0,0\n",
          "tovix-drill 1\nP,5,0,4,3,1,0,0\nP,5,0,4,3,1,0,0\n"})
        EXPECT_FALSE(read_drill_progress(damaged)) << damaged;
    EXPECT_TRUE(read_drill_progress("tovix-drill 1\n"));
}
