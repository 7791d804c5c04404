// The game restore: the saved game read back into the table, step by step. A step that finds
// its files damaged changes nothing of its own and ends the restore with a Korean message.
#include "app/tform1.h"
#include "assets/artwork.h"
#include "base/durations.h"
#include "base/errors.h"
#include "base/logging.h"
#include "base/number_text.h"
#include "game/banners.h"
#include "game/cards.h"
#include "game/coup_fields.h"
#include "game/payout.h"
#include "platform/desktop.h"
#include "roads/road_fields.h"
#include "roads/run_placement.h"
#include "service/requests.h"
#include "service/web_page.h"
#include "storage/bmp_picture.h"
#include "storage/file_batch.h"
#include "storage/file_io.h"
#include "storage/game_files.h"
#include "storage/ini_text.h"
#include "storage/list_file.h"
#include "storage/protected_password.h"

using namespace game_files;

namespace {
// Upper end of the range TrackBar1 is held to when the settings are read.
constexpr qint32 kMaxCutPoint = 500;

// The one way out for contents that fail a check: it logs the file and detail, then throws. The
// exception leaves openfClick, so the steps after the failing one do not run.
[[noreturn]] void damaged(const QString& file, const QString& what)
{
    qCInfo(logs::storage) << "damaged game file" << file << what;
    throw TovixError(QStringLiteral("저장된 게임 파일이 손상되었습니다: %1 (%2)").arg(file, what));
}

// One section of an ini file, read once.
class IniSection {
public:
    // Reading the file here means that all lookups see the same contents, even if the file is
    // replaced meanwhile. A missing file becomes empty text, so each key falls back; one that is
    // too large or not a plain file throws from the constructor.
    IniSection(const QString& path, const QString& section)
        : text_(file_io::read_file(path, file_io::kIniLimit).value_or(QByteArray())), section_(section)
    {
    }
    std::optional<QString> value(const QString& key) const { return ini_text::value(text_, section_, key); }
    QString text(const QString& key, const QString& fallback) const { return value(key).value_or(fallback); }
    qint32 number(const QString& key, qint32 fallback) const
    {
        // A missing key and a value that is not a whole number end the same way, with the
        // fallback.
        const auto v = value(key);
        return v ? ini_text::to_integer(*v).value_or(fallback) : fallback;
    }
    bool flag(const QString& key, bool fallback) const { return number(key, fallback ? 1 : 0) != 0; }

private:
    QByteArray text_;
    QString section_;
};

// Accepts -1 as well as the item indices: with 3 items, -1 to 2 pass and 3 is refused.
bool valid_side(qint32 index, qint32 items)
{
    return index >= -1 && index < items;
}

// The banners of a saved coup take their colours from its result, which its cards give; with
// no coup on the table they are hidden and keep theirs.
void restore_banner_colors(TableState& state)
{
    if (state.card1 == 0)
        return;
    // Empty bets will do, since just the result letter is used and no amount.
    const BannerColors colors = banner_colors(coup_returns(coup_cards(coup_of(state)), Bets{}).letter);
    state.Bwin.color = colors.banker;
    state.Pwin.color = colors.player;
}

// Parses each line for its exception alone and drops the result. The message quotes at most 20
// characters, so a long damaged line cannot flood it.
void check_coordinates(const QStringList& lines, const QString& file)
{
    for (const QString& line : lines) {
        try {
            parse_coordinate_line(line);
        } catch (const TovixError&) {
            damaged(file, QStringLiteral("좌표 \"%1\"").arg(line.left(20)));
        }
    }
}
}  // namespace

// The order matters: recover_folder runs before any game file is read, and restoreSettings sets
// the member id that memberAmount then sends. Each step writes to state as it finishes, so a throw
// in a later step leaves the earlier ones in effect.
void TForm1::openfClick()
{
    whileStorageBusy([this] {
        recover_folder(folder_);
        loadTraining();
        // The marker just switches these on; without it they keep the values they had.
        if (file_io::exists(gameFile(kDeveloperMarker))) {
            state.CheckBox4 = true;
            state.Button28 = true;
        }
        restoreSettings();
        restoreRecordLists();
        // The balances come from the service, not from the saved files.
        state.mycash = memberAmount(Request::member_a);
        state.cash1 = format_money(state.mycash);
        state.my_wall_cash = memberAmount(Request::member_c);
        state.my_wall_cash2 = format_money(state.my_wall_cash);
        state.Panel2 = false;
        for (PictureSlot& cover : state.cover1_6)
            cover.image = artwork::card_back();
        restoreRoadPictures();
        restoreTableState();
        restorePictures();
        restoreShoe();
    });
}

// Each fallback is the current value, so a missing key leaves its setting alone.
void TForm1::restoreSettings()
{
    const IniSection ini(gameFile(kSettingsFile), kSettingsSection);
    state.Edit2 = ini.text(QStringLiteral("jxtxt"), state.Edit2);
    state.myid1 = ini.text(QStringLiteral("id"), state.myid1);
    // Decrypting happens just when a password is stored; otherwise the current one stays.
    if (const auto stored = ini.value(QStringLiteral("password")))
        state.mypassword1 = unprotectPassword(*stored);
    // These captions show the bet and limits already in state; the mybet, minbet and maxbet keys
    // that the save writes are not read here.
    state.cash2 = format_money(state.mybet);
    state.cash3 = format_limit(state.minbet);
    state.cash4 = format_limit(state.maxbet);
    state.SpinEdit6 = clamp_betting_wait(ini.number(QStringLiteral("spinedit6"), state.SpinEdit6));
    state.cash5 = QString::number(state.SpinEdit6);
    state.CheckBox2 = ini.flag(QStringLiteral("checkbox2"), state.CheckBox2);
    state.CheckBox3 = ini.flag(QStringLiteral("checkbox3"), state.CheckBox3);
    // A stored 900 becomes 500 and a stored -3 becomes 0, instead of ending the restore.
    state.TrackBar1 = std::clamp(ini.number(QStringLiteral("TrackBar1"), state.TrackBar1), 0, kMaxCutPoint);
}

void TForm1::restoreRecordLists()
{
    // The lists are read into a copy, so a damaged file found halfway leaves the table's own lists
    // untouched.
    TableState read = state;
    for (const ListFile& list : record_lists()) {
        if (auto items = list_file::read(gameFile(list.name)))
            read.*list.list = std::move(*items);
        processMessages();
    }
    // Checked before anything moves into state. These five are the lists whose lines must parse as
    // coordinates.
    check_coordinates(read.mainbox, QStringLiteral("mainLB.vx"));
    check_coordinates(read.mainbox2, QStringLiteral("mainLB2.vx"));
    check_coordinates(read.subbox2, QStringLiteral("sub2LB.vx"));
    check_coordinates(read.subbox22, QStringLiteral("sub2LBb.vx"));
    check_coordinates(read.subbox222, QStringLiteral("sub2LBbb.vx"));
    // Moves back the lists alone, not the whole copy, so other fields changed during
    // processMessages above keep their new values.
    for (const ListFile& list : record_lists())
        state.*list.list = std::move(read.*list.list);
}

// Depends on state.myid1, so it must follow restoreSettings. An answer that yields no digits
// counts as 0, while digits that do not fit a qint32 end the restore with a message quoting the
// first 20.
qint32 TForm1::memberAmount(Request request)
{
    const QString answer = askMemberRequest(request, {state.myid1, restoredMemberPassword()});
    desktop.pause(durations::kServiceWaitMs);
    const QString digits = extractnumbers(answer);
    if (digits.isEmpty())
        return 0;
    try {
        return to_int32(digits);
    } catch (const ConversionError&) {
        throw ConversionError(QStringLiteral("서비스가 알려 준 금액이 너무 큽니다: %1").arg(digits.left(20)));
    }
}

void TForm1::restoreRoadPictures()
{
    const auto surfaces = road_surfaces(state);
    for (int k = 1; k <= 5; ++k) {
        // Painted onto the existing surface; with no file, the surface keeps what it shows.
        if (const auto picture = bmp_picture::read(gameFile(road_picture_name(k))))
            paint_stretched(*surfaces[static_cast<std::size_t>(k - 1)], *picture);
        processMessages();
    }
}

void TForm1::restoreTableState()
{
    const IniSection ini(gameFile(kStateFile), kStateSection);
    // All keys are applied and checked on a copy, which then replaces state whole. Messages are
    // not processed in between, because changes they made to state would be overwritten by that
    // assignment.
    TableState read = state;
    for (const Key& key : state_keys())
        if (const auto text = ini.value(key.name))
            set_from_text(key, read, *text);
    for (const qint32 bet :
         {read.b1cash, read.b2cash, read.b3cash, read.p1cash, read.p2cash, read.p3cash, read.picture_cash})
        if (bet < 0)
            damaged(kStateFile, QStringLiteral("배팅액"));
    // 0 means no card in that place; any other value must be a card code.
    for (const qint32 card : {read.card1, read.card2, read.card3, read.card4, read.card5, read.card6})
        if (card != 0 && !is_card_code(card))
            damaged(kStateFile, QStringLiteral("카드 %1").arg(card));
    if (!valid_side(read.RG1, 3) || !valid_side(read.RG2, 3))
        damaged(kStateFile, QStringLiteral("rg1, rg2"));
    for (const qint32 side : {read.rg3, read.rg4, read.rg5, read.rg6, read.rg7, read.rg8})
        if (!valid_side(side, 2))
            damaged(kStateFile, QStringLiteral("rg3..rg8"));
    state = std::move(read);
    // Has to follow the assignment, since the colours are worked out from the restored cards.
    restore_banner_colors(state);
    // The panel captions are not saved, so they are rebuilt from the restored bets.
    state.Panel29 = format_limit(state.b1cash);
    state.Panel32 = format_limit(state.b2cash);
    state.Panel36 = format_limit(state.b3cash);
    state.Panel30 = format_limit(state.p1cash);
    state.Panel34 = format_limit(state.p2cash);
    state.Panel38 = format_limit(state.p3cash);
    state.Panel56 = format_limit(state.picture_cash);
}

void TForm1::restorePictures()
{
    for (const PictureFile& file : picture_files()) {
        if (auto picture = bmp_picture::read(gameFile(file.name)))
            file.picture(state) = std::move(*picture);
        processMessages();
    }
}

void TForm1::restoreShoe()
{
    for (const ListFile& list : shoe_lists()) {
        // Told apart by member pointer, because just this list must hold card codes.
        const bool shoe = list.list == &TableState::ListBox3;
        std::optional<QStringList> items;
        try {
            items = list_file::read(gameFile(list.name));
        } catch (const TovixError&) {
            // A shoe that cannot be read is dropped, so the next deal starts a new one.
            if (shoe)
                state.ListBox3.clear();
            throw;
        }
        // No file means the current list stays, which differs from an empty file list that
        // replaces it.
        if (!items)
            continue;
        if (shoe) {
            // One bad line drops the whole shoe, as a shoe with a card missing would deal a
            // different sequence.
            for (const QString& line : *items) {
                const auto code = ini_text::to_integer(line);
                if (!code || !is_card_code(*code)) {
                    // Cleared first, because damaged does not return.
                    state.ListBox3.clear();
                    damaged(list.name, QStringLiteral("카드 \"%1\"").arg(line.left(20)));
                }
            }
        }
        state.*list.list = std::move(*items);
    }
}
