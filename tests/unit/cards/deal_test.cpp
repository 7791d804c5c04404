/*
 * Drives the deal of one coup from the shoe to the pictures on the table. Button1Click takes cards
 * from the front of the shoe, fills card1 to card6 and both totals, then lays four cards face down
 * with one pause each; Button3Click and Button17Click put down the third cards later. Picture and
 * cover slots 0 to 2 belong to the Player, 3 to 5 to the Banker. Test shoes begin with chosen
 * cards, so the outcome of a coup is known beforehand. Hooks in the pauses record the animation or
 * click a card in the middle of it.
 */
#include "table_fixture.h"

#include "assets/artwork.h"
#include "base/errors.h"
#include "game/cards.h"

#include <array>
#include <vector>

namespace {

using Deal = TableFixture;

// `front` first, then the master deck until the shoe holds `size` cards.
QStringList shoe_of(std::vector<int> front, int size)
{
    QStringList shoe;
    for (int code : front)
        shoe.append(QString::number(code));
    // The deck index wraps after kDeckSize cards, so a shoe larger than one deck starts the deck
    // again.
    for (int i = 0; shoe.size() < size; ++i)
        shoe.append(QString::number(master_deck()[i % kDeckSize]));
    // Needed when `size` is smaller than `front`: a shoe of 0 would otherwise still hold the four
    // chosen cards.
    return shoe.mid(0, size);
}

// Index i matches slot i of Image31_36 and cover1_6, so one slot number serves the code, the face
// and the cover.
std::array<int, 6> cards_of(const TableState& s)
{
    return {s.card1, s.card2, s.card3, s.card4, s.card5, s.card6};
}

void clear_cards(TableState& s)
{
    s.card1 = s.card2 = s.card3 = s.card4 = s.card5 = s.card6 = 0;
}

// Player 9 + ten, Banker 2 + 3: a Player natural, four cards.
const std::vector<int> kNaturalCoup{19, 12, 10, 13};
// Player ace + 2 draws a 4, Banker 3 + ten draws a 5: six cards.
const std::vector<int> kBothDraw{11, 13, 12, 10, 14, 15};

}  // namespace

TEST_F(Deal, ShoeThresholds)
{
    struct Case {
        int size;
        bool lastGame;
        bool newShoe;
    };
    // Twelve cards still give an ordinary coup, 11 down to 7 announce the last game, and 6 or
    // fewer bring a new shoe in place of a deal.
    const Case cases[] = {
        {12, false, false}, {11, true, false}, {7, true, false}, {6, false, true}, {0, false, true},
    };
    s.Width = 1920;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        s.ListBox3 = shoe_of(kNaturalCoup, c.size);
        clear_cards(s);
        s.last_game = c.newShoe;  // a shoe's end takes the notice down
        s.autogame1 = true;
        s.autogame11 = false;
        s.Panel44 = false;
        s.ListBox5.clear();
        desktop.pauses = 0;
        form.Button1Click();

        EXPECT_EQ(s.last_game, c.lastGame);
        EXPECT_EQ(s.Panel44, c.newShoe);
        // The two flags trade places when the shoe runs out: autogame1 goes off and autogame11
        // comes on. A deal leaves both as they were.
        EXPECT_EQ(s.autogame1, !c.newShoe);
        EXPECT_EQ(s.autogame11, c.newShoe);
        if (c.newShoe) {
            EXPECT_EQ(s.ListBox3.size(), kShoeSize);
            EXPECT_EQ(s.Label4, QStringLiteral("416"));
            EXPECT_EQ(s.Panel44Left, 1920 / 2 - 520 / 2);
            EXPECT_EQ(cards_of(s), (std::array<int, 6>{}));
            EXPECT_EQ(desktop.pauses, 2);  // the restore's two waits for the service
            EXPECT_TRUE(s.ListBox5.isEmpty());
        } else {
            // kNaturalCoup takes four cards, so 12 leave 8 and 7 leave 3.
            EXPECT_EQ(s.ListBox3.size(), c.size - 4);
            EXPECT_EQ(s.card1, 19);
        }
    }
}

TEST_F(Deal, CoupTakesItsCardsAndTotals)
{
    struct Case {
        const char* name;
        std::vector<int> front;
        std::array<int, 6> cards;  // card1..card6
        int ptotal;
        int btotal;
    };
    // `front` is in dealing order: Player, Banker, Player, Banker, then the third cards, the
    // Player's first. Totals keep the last digit: 9 + 8 is 17 and counts 7. When only the Banker
    // draws, the fifth card goes to card6; when only the Player draws, it goes to card3.
    const Case cases[] = {
        {"Player natural, Banker king + queen", {14, 403, 15, 302}, {14, 15, 0, 403, 302, 0}, 9, 0},
        {"Player 9 + 8 stands, Banker draws", {19, 403, 18, 302, 16}, {19, 18, 0, 403, 302, 16}, 7, 6},
        {"both draw", kBothDraw, {11, 12, 14, 13, 10, 15}, 7, 8},
        {"Player draws, Banker stands on 7", {12, 17, 13, 10, 19}, {12, 13, 19, 17, 10, 0}, 4, 7},
        {"Player draws a king, Banker stands on 4", {10, 14, 101, 10, 403}, {10, 101, 403, 14, 10, 0}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ListBox3 = shoe_of(c.front, 100);
        const QStringList before = s.ListBox3;
        const int taken = static_cast<int>(c.front.size());
        s.ListBox5.clear();
        desktop.pauses = 0;
        form.Button1Click();

        EXPECT_EQ(cards_of(s), c.cards);
        EXPECT_EQ(s.Ptotal, c.ptotal);
        EXPECT_EQ(s.Btotal, c.btotal);
        EXPECT_EQ(s.ListBox3, before.mid(taken));
        // The bar shows the cards gone before this coup: 416 - 100 is 316, whatever the coup
        // itself takes.
        EXPECT_EQ(s.TrackBar2, kShoeSize - before.size());
        EXPECT_EQ(s.TrackBar2Max, kShoeSize);
        EXPECT_EQ(s.ListBox5, (QStringList{QStringLiteral("================"), QStringLiteral("게임이 진행됩니다.")}));
        EXPECT_EQ(desktop.pauses, 4);

        // The four first cards lie face down with their faces in place; the third cards wait.
        for (int slot : {0, 1, 3, 4}) {
            SCOPED_TRACE(slot);
            EXPECT_TRUE(s.Image31_36[slot].visible);
            EXPECT_EQ(s.Image31_36[slot].image, artwork::card_face(c.cards[slot]));
            EXPECT_TRUE(s.cover1_6[slot].visible);
        }
        // card3 or card6 may already hold a code here, yet no picture appears until the third-card
        // handlers run.
        for (int slot : {2, 5}) {
            EXPECT_FALSE(s.Image31_36[slot].visible);
            EXPECT_TRUE(s.Image31_36[slot].image.isNull());
            EXPECT_FALSE(s.cover1_6[slot].visible);
        }
    }
}

TEST_F(Deal, DamagedEntryStopsTheDealAndKeepsTheCardsDealt)
{
    struct Case {
        int damaged;  // index of the damaged entry
        std::array<int, 6> kept;
    };
    // Cards are taken one at a time in dealing order. With entry 2 damaged, card1 and card4
    // already hold 11 and 13, and the damaged entry stays at the front of the shoe.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {2, {11, 0, 0, 13, 0, 0}},
        {4, {11, 12, 0, 13, 10, 0}},   // the Player's third card
        {5, {11, 12, 14, 13, 10, 0}},  // the Banker's third card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        s.ListBox3 = shoe_of(kBothDraw, 40);
        s.ListBox3[c.damaged] = QStringLiteral("x");
        const QStringList before = s.ListBox3;
        s.card3 = s.card6 = 99;  // left from the previous coup
        // Stale totals that the credit would pay a Player bet on.
        s.Ptotal = 9;
        s.Btotal = 0;
        s.mycash = 5000;
        s.p1cash = 1000;
        s.guide2 = QStringLiteral("before");
        desktop.pauses = 0;
        desktop.messages.clear();
        form.run(&TForm1::Button1Click);

        EXPECT_EQ(desktop.errors().size(), 1);
        // The 99s must be gone even when entry 0 fails, so the old third cards are zeroed before
        // the first entry is read.
        EXPECT_EQ(cards_of(s), c.kept);
        EXPECT_EQ(s.ListBox3, before.mid(c.damaged));
        // Credit, faces and animation did not run.
        EXPECT_EQ(s.mycash, 5000);
        EXPECT_EQ(desktop.pauses, 0);
        EXPECT_EQ(s.guide2, QStringLiteral("before"));
        for (int slot = 0; slot < 6; ++slot) {
            EXPECT_TRUE(s.Image31_36[slot].image.isNull());
            EXPECT_FALSE(s.Image31_36[slot].visible);
        }
    }
    // The last case left the damaged entry at the front, so another deal fails at once; without
    // form.run the exception reaches the test.
    EXPECT_THROW(form.Button1Click(), ConversionError);
}

TEST_F(Deal, DealingAnimationLaysTheFourCardsInOrder)
{
    s.ListBox3 = shoe_of(kNaturalCoup, 50);
    QStringList guides;
    std::vector<std::vector<int>> facesDown;
    desktop.duringEveryPause = [&] {
        guides.append(s.guide2);
        std::vector<int> down;
        for (int slot = 0; slot < 6; ++slot) {
            if (s.cover1_6[slot].visible && s.Image31_36[slot].visible &&
                s.cover1_6[slot].image == artwork::card_back())
                down.push_back(slot);
        }
        facesDown.push_back(down);
    };
    form.Button1Click();

    EXPECT_EQ(guides, (QStringList{QStringLiteral("Player 1카드딜링"), QStringLiteral("Banker 1카드딜링"),
                                   QStringLiteral("Player 2카드딜링"), QStringLiteral("Banker 2카드딜링")}));
    // Slots are listed in ascending order, not in the order of laying: {0, 1, 3} after {0, 3}
    // means slot 1 came third. The cards go down as 0, 3, 1, 4.
    const std::vector<std::vector<int>> expected{{0}, {0, 3}, {0, 1, 3}, {0, 1, 3, 4}};
    EXPECT_EQ(facesDown, expected);
}

TEST_F(Deal, ThirdCardsGoDownFaceDownOnlyWhenDealt)
{
    struct Case {
        const char* name;
        TForm1::Handler handler;
        int slot;
        const char* guide;
    };
    const Case cases[] = {
        {"Player", &TForm1::Button3Click, 2, "Player 3카드체크"},
        {"Banker", &TForm1::Button17Click, 5, "Banker 3카드체크"},
    };
    for (const Case& c : cases) {
        for (bool dealt : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dealt ? " with a third card" : " without"));
            s.ListBox3 = shoe_of(dealt ? kBothDraw : kNaturalCoup, 50);
            form.Button1Click();
            const int code = cards_of(s)[c.slot];
            // Makes sure the chosen shoe really gives or withholds this third card, since both
            // halves of the test rest on it.
            ASSERT_EQ(code != 0, dealt);
            desktop.pauses = 0;
            (form.*c.handler)();

            EXPECT_EQ(s.cover1_6[c.slot].visible, dealt);
            EXPECT_EQ(s.Image31_36[c.slot].image.isNull(), !dealt);
            if (dealt) {
                EXPECT_EQ(s.Image31_36[c.slot].image, artwork::card_face(code));
            }
            EXPECT_EQ(s.guide2, QString::fromUtf8(c.guide));
            // The guide text and the pause come even without a third card.
            EXPECT_EQ(desktop.pauses, 1);
        }
    }
}

TEST_F(Deal, TableClearHidesBannersAndEmptiesTheSlots)
{
    s.Pwin.visible = s.Bwin.visible = true;
    for (PictureSlot& slot : s.Image31_36)
        slot = {artwork::card_face(11), true};
    form.Button19Click();

    EXPECT_FALSE(s.Pwin.visible);
    EXPECT_FALSE(s.Bwin.visible);
    for (const PictureSlot& slot : s.Image31_36)
        EXPECT_TRUE(slot.image.isNull());
}

TEST_F(Deal, CardBackClickedDuringTheDealStaysTurned)
{
    for (bool everyPause : {false, true}) {
        SCOPED_TRACE(everyPause ? "in every pause" : "in the first pause");
        s.ListBox3 = shoe_of(kBothDraw, 50);
        const QStringList before = s.ListBox3;
        if (everyPause)
            desktop.duringEveryPause = [&] { form.cover1Click(); };
        else
            desktop.duringNextPause.push_back([&] { form.cover1Click(); });
        desktop.messages.clear();
        form.run(&TForm1::Button1Click);
        // Removed so that the next round starts without a hook from this one.
        desktop.duringEveryPause = nullptr;

        EXPECT_TRUE(desktop.errors().isEmpty());
        // The later steps of the animation must not put this cover back. The click does not
        // disturb the deal either: the codes are complete and six cards have left the shoe.
        EXPECT_FALSE(s.cover1_6[0].visible);
        EXPECT_TRUE(s.Image31_36[0].visible);
        for (int slot : {1, 3, 4})
            EXPECT_TRUE(s.cover1_6[slot].visible);
        EXPECT_EQ(cards_of(s), (std::array<int, 6>{11, 12, 14, 13, 10, 15}));
        EXPECT_EQ(s.ListBox3, before.mid(6));
    }
}

TEST_F(Deal, CardBackClicksTurnTheirOwnCard)
{
    const std::array<TForm1::Handler, 6> clicks{&TForm1::cover1Click, &TForm1::cover2Click, &TForm1::cover3Click,
                                                &TForm1::cover4Click, &TForm1::cover5Click, &TForm1::cover6Click};
    for (int slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        // All covers are put back before each round, so the loop below can tell that just one of
        // them was turned.
        for (PictureSlot& cover : s.cover1_6)
            cover.visible = true;
        (form.*clicks[slot])();
        (form.*clicks[slot])();  // a second click changes nothing
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(s.cover1_6[other].visible, other != slot);
    }
}
