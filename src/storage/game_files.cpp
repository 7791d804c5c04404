/*
 * Tables that tie each key, list file and picture file of a saved game to the table field it
 * holds, so that saving and restoring walk the same entries and cannot disagree on a name. An
 * entry stores no value, just a captureless function or member pointer that yields a reference
 * into whichever TableState it is given. value_text reads through that reference when saving, and
 * set_from_text writes through it when restoring. The tables are built on first use and then
 * shared read-only, and saved_game_files gathers their names into one list.
 */
#include "storage/game_files.h"

#include "storage/ini_text.h"

namespace game_files {
namespace {
// The lambda captures nothing, so it converts to a plain function pointer, and naming NumberField
// settles which alternative of the variant is held. Because it returns a non-const reference, a
// field that is not a qint32 fails to compile instead of being silently converted. FLAG and TEXT
// work the same way for bool and QString.
#define NUMBER(name, field)                                                                 \
    Key                                                                                     \
    {                                                                                       \
        QStringLiteral(name), NumberField([](TableState& s) -> qint32& { return s.field; }) \
    }
#define FLAG(name, field)                                                               \
    Key                                                                                 \
    {                                                                                   \
        QStringLiteral(name), FlagField([](TableState& s) -> bool& { return s.field; }) \
    }
#define TEXT(name, field)                                                                  \
    Key                                                                                    \
    {                                                                                      \
        QStringLiteral(name), TextField([](TableState& s) -> QString& { return s.field; }) \
    }
}  // namespace

// The 23 spinedit counters and 8 rg groups stand apart from the other keys because the coordinate
// snapshot uses them on their own. state_keys copies this list in, so an entry added here also
// joins the game-state file.
const std::vector<Key>& road_position_keys()
{
    // Initialized on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The key names are the saved format: renaming one makes the value under
    // the old name go unread, and the field then keeps what it had.
    static const std::vector<Key> keys{
        NUMBER("spinedit1", SpinEdit1),
        NUMBER("spinedit2", SpinEdit2),
        NUMBER("spinedit3", SpinEdit3),
        NUMBER("spinedit4", SpinEdit4),
        NUMBER("spinedit5", SpinEdit5),
        NUMBER("spinedit11", SpinEdit11),
        NUMBER("spinedit22", SpinEdit22),
        NUMBER("spinedit33", SpinEdit33),
        NUMBER("spinedit44", SpinEdit44),
        NUMBER("spinedit55", SpinEdit55),
        NUMBER("spinedit111", SpinEdit111),
        NUMBER("spinedit222", SpinEdit222),
        NUMBER("spinedit333", SpinEdit333),
        NUMBER("spinedit444", SpinEdit444),
        NUMBER("spinedit555", SpinEdit555),
        NUMBER("spinedit1111", SpinEdit1111),
        NUMBER("spinedit2222", SpinEdit2222),
        NUMBER("spinedit3333", SpinEdit3333),
        NUMBER("spinedit4444", SpinEdit4444),
        NUMBER("spinedit11111", SpinEdit11111),
        NUMBER("spinedit22222", SpinEdit22222),
        NUMBER("spinedit33333", SpinEdit33333),
        NUMBER("spinedit44444", SpinEdit44444),
        NUMBER("rg1", RG1),
        NUMBER("rg2", RG2),
        NUMBER("rg3", rg3),
        NUMBER("rg4", rg4),
        NUMBER("rg5", rg5),
        NUMBER("rg6", rg6),
        NUMBER("rg7", rg7),
        NUMBER("rg8", rg8),
    };
    return keys;
}

// Joins three runs of keys: 15 for bets, cards and totals, the 31 road positions, then 19 for
// pictures, banners and the served shoe, 65 in all. The save turns each into a key and value pair
// in this order, and the restore looks each up by name.
const std::vector<Key>& state_keys()
{
    // The lambda runs once, so the joined vector can be put together in steps and still end up
    // const.
    static const std::vector<Key> keys = [] {
        std::vector<Key> k{
            NUMBER("b1cash", b1cash),
            NUMBER("b2cash", b2cash),
            NUMBER("b3cash", b3cash),
            NUMBER("p1cash", p1cash),
            NUMBER("p2cash", p2cash),
            NUMBER("p3cash", p3cash),
            NUMBER("picture_cash", picture_cash),
            NUMBER("card1", card1),
            NUMBER("card2", card2),
            NUMBER("card3", card3),
            NUMBER("card4", card4),
            NUMBER("card5", card5),
            NUMBER("card6", card6),
            NUMBER("ptotal", Ptotal),
            NUMBER("btotal", Btotal),
        };
        const auto& road = road_position_keys();
        // Inserted between the two other runs to keep the place these keys have in the file.
        k.insert(k.end(), road.begin(), road.end());
        const std::vector<Key> tail{
            FLAG("image31", Image31_36[0].visible),
            FLAG("image32", Image31_36[1].visible),
            FLAG("image33", Image31_36[2].visible),
            FLAG("image34", Image31_36[3].visible),
            FLAG("image35", Image31_36[4].visible),
            FLAG("image36", Image31_36[5].visible),
            FLAG("bwin", Bwin.visible),
            TEXT("bwincaption", Bwin.caption),
            TEXT("bwinmcaption", bwinm),
            FLAG("pwin", Pwin.visible),
            TEXT("pwincaption", Pwin.caption),
            TEXT("pwinmcaption", pwinm),
            FLAG("last_game", last_game),
            // The service's shoe; a previous release ignores these keys.
            NUMBER("shoe", servedShoe),
            NUMBER("shoe_coups", servedCoups),
            NUMBER("shoe_left", servedLeft),
            TEXT("shoe_commit", servedCommit),
            NUMBER("shoe_cut", servedCut),
            TEXT("shoe_shown", servedShown),
        };
        k.insert(k.end(), tail.begin(), tail.end());
        return k;
    }();
    return keys;
}

#undef NUMBER
#undef FLAG
#undef TEXT

// Takes a non-const state although it changes nothing, because the accessors return writable
// references.
QString value_text(const Key& key, TableState& state)
{
    if (const auto* number = std::get_if<NumberField>(&key.field))
        return QString::number((*number)(state));
    if (const auto* flag = std::get_if<FlagField>(&key.field))
        return (*flag)(state) ? QStringLiteral("1") : QStringLiteral("0");
    // Text is the one alternative left after the two tests above, so this get cannot throw. A
    // fourth field type added to the variant would need its own branch here and in set_from_text.
    return std::get<TextField>(key.field)(state);
}

// The inverse of value_text: what that writes for a number or flag, this reads back to the same
// value.
void set_from_text(const Key& key, TableState& state, const QString& text)
{
    // Text is handled before any parsing, so a caption such as "12" stays the string "12" and an
    // empty value empties the field.
    if (const auto* text_field = std::get_if<TextField>(&key.field)) {
        (*text_field)(state) = text;
        return;
    }
    const auto number = ini_text::to_integer(text);
    if (!number)
        return;
    // A flag accepts any whole number: "2" sets it true, and the next save writes it as "1".
    if (const auto* field = std::get_if<NumberField>(&key.field))
        (*field)(state) = *number;
    else
        std::get<FlagField>(key.field)(state) = *number != 0;
}

// Pairs each file with a pointer to member, applied as state.*list, so one loop can serve both the
// live table and a working copy. The names differ by a letter or a digit, so check each pair with
// care: "subLBb.vx" belongs to subboxx, while "sub2LBb.vx" belongs to subbox22.
const std::vector<ListFile>& record_lists()
{
    static const std::vector<ListFile> lists{
        {QStringLiteral("gLB.vx"), &TableState::gameListBox},    {QStringLiteral("wLB.vx"), &TableState::winListbox},
        {QStringLiteral("mLB.vx"), &TableState::mycashListBox},  {QStringLiteral("mainLB.vx"), &TableState::mainbox},
        {QStringLiteral("mainLB2.vx"), &TableState::mainbox2},   {QStringLiteral("subLB.vx"), &TableState::subbox},
        {QStringLiteral("sub2LB.vx"), &TableState::subbox2},     {QStringLiteral("subLBb.vx"), &TableState::subboxx},
        {QStringLiteral("sub2LBb.vx"), &TableState::subbox22},   {QStringLiteral("subLBbb.vx"), &TableState::subboxxx},
        {QStringLiteral("sub2LBbb.vx"), &TableState::subbox222},
    };
    return lists;
}

// Save and restore pick lists out of this table by member pointer, not by position: ListBox3 gets
// its lines checked as cards, and ListBox5 is still saved in full during a shuffle.
const std::vector<ListFile>& shoe_lists()
{
    static const std::vector<ListFile> lists{
        {QStringLiteral("listbox5.vx"), &TableState::ListBox5},
        {QStringLiteral("2tx.vx"), &TableState::ListBox2},
        {QStringLiteral("3tx.vx"), &TableState::ListBox3},
    };
    return lists;
}

const std::vector<PictureFile>& picture_files()
{
    static const std::vector<PictureFile> files = [] {
        std::vector<PictureFile> f;
        using Picture = QImage& (*)(TableState&);
        // A lambda that captured a loop index could not become a plain function pointer, so each
        // index is spelled out.
        const Picture indicators[6] = {
            [](TableState& s) -> QImage& { return s.Image24_29[0]; },
            [](TableState& s) -> QImage& { return s.Image24_29[1]; },
            [](TableState& s) -> QImage& { return s.Image24_29[2]; },
            [](TableState& s) -> QImage& { return s.Image24_29[3]; },
            [](TableState& s) -> QImage& { return s.Image24_29[4]; },
            [](TableState& s) -> QImage& { return s.Image24_29[5]; },
        };
        const Picture cards[6] = {
            [](TableState& s) -> QImage& { return s.Image31_36[0].image; },
            [](TableState& s) -> QImage& { return s.Image31_36[1].image; },
            [](TableState& s) -> QImage& { return s.Image31_36[2].image; },
            [](TableState& s) -> QImage& { return s.Image31_36[3].image; },
            [](TableState& s) -> QImage& { return s.Image31_36[4].image; },
            [](TableState& s) -> QImage& { return s.Image31_36[5].image; },
        };
        for (int i = 0; i < 6; ++i)
            f.push_back({QStringLiteral("img%1.bmp").arg(i + 1), indicators[i]});
        // The number in the name starts at 31 while the array starts at 0: i = 0 gives "img31.bmp"
        // for cards[0], and i = 5 gives "img36.bmp" for cards[5].
        for (int i = 0; i < 6; ++i)
            f.push_back({QStringLiteral("img%1.bmp").arg(31 + i), cards[i]});
        return f;
    }();
    return files;
}

// Numbers from 1, unlike the surfaces array of the restore: k = 1 names the picture of surface 0.
QString road_picture_name(int k)
{
    return QStringLiteral("grd%1.bmp").arg(k);
}

// Builds the list anew on each call: 2 ini files, 11 record lists, 3 shoe lists, 12 pictures and 5
// road pictures make 33 names. They are bare names, which the caller has to join to the game
// folder.
QStringList saved_game_files()
{
    QStringList names{kSettingsFile, kStateFile};
    for (const ListFile& list : record_lists())
        names.append(list.name);
    for (const ListFile& list : shoe_lists())
        names.append(list.name);
    for (const PictureFile& picture : picture_files())
        names.append(picture.name);
    for (int k = 1; k <= 5; ++k)
        names.append(road_picture_name(k));
    return names;
}

}  // namespace game_files
