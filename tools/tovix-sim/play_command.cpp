// `tovix-sim play`: the table's own handlers on a Desktop without a screen, with the game
// files in a folder of the caller's choice.
#include "commands.h"
#include "options.h"

#include "app/tform1.h"
#include "base/number_text.h"
#include "game/round_cycle.h"
#include "platform/quiet_desktop.h"
#include "service/local_service.h"
#include "service/requests.h"
#include "storage/file_batch.h"
#include "storage/file_io.h"
#include "storage/game_files.h"
#include "storage/ini_text.h"
#include "storage/list_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {
using Box = void (TForm1::*)();

struct Bet {
    Box box;
    qint32 amount;
};

struct PlayOptions {
    QString folder;
    bool newGame = false;
    qint32 coups = 0;
    std::optional<qint32> bankroll;
    std::vector<Bet> bets;
    bool state = false;
    QString exportFile;  // the coup log written there as CSV after the run
};

// A screenless Desktop that answers the game-mode question and keeps the error reports.
class PlayDesktop : public QuietDesktop {
public:
    explicit PlayDesktop(Answer answer) : answer_(answer) {}
    Answer askYesNo(const QString&) override { return answer_; }
    void showError(const QString& text) override { errors.append(text); }
    void showMessage(const QString& text) override { lastMessage = text; }
    QString lastMessage;
    QStringList errors;

private:
    Answer answer_;
};

// The service's part in play without it: every bankroll report is confirmed and kept, and the
// member's game coins are the last bankroll reported; the wallet is empty.
class OfflineMember {
public:
    explicit OfflineMember(qint32 bankroll) : held_(bankroll) {}

    QString operator()(Request request, const QStringList& values)
    {
        switch (request) {
        // A report carries the id, the password, the bankroll and the amount credited.
        case Request::point_a: held_ = values.value(2).toInt(); return QStringLiteral("ok");
        // Numbers end in a line break, as the service sends them.
        case Request::member_a: return QString::number(held_) + u'\n';
        default: return QStringLiteral("0\n");
        }
    }

private:
    qint32 held_;
};

// The table asked to close (a report the service did not confirm stops the game); what it
// showed last says why.
struct TableClosed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ticks the round cycle may take for one coup before the table counts as stuck.
constexpr int kMostTicksPerCoup = 1000;
constexpr qint32 kChips[] = {10000000, 1000000, 100000, 10000, 1000};
constexpr Box kChipButtons[] = {&TForm1::SpeedButton8Click, &TForm1::SpeedButton7Click, &TForm1::SpeedButton6Click,
                                &TForm1::SpeedButton5Click, &TForm1::SpeedButton4Click};

std::optional<Box> box_named(std::string_view name)
{
    for (const TForm1::BetBox& box : TForm1::kBetBoxes.all())
        if (name == box.name)
            return box.click;
    return std::nullopt;
}

Bet parse_bet(const std::string& text)
{
    const std::size_t colon = text.find(':');
    const auto box = box_named(std::string_view(text).substr(0, colon));
    if (colon == std::string::npos || !box)
        throw OptionError(
            "--bet needs BOX:AMOUNT with BOX one of player, banker, tie, super6, player_pair, banker_pair, picture, "
            "not " +
            quoted_argument(text));
    const std::string amountText = text.substr(colon + 1);
    qint32 amount = 0;
    if (!read_int32(amountText, amount) || amount <= 0 || amount % kChips[std::size(kChips) - 1] != 0)
        throw OptionError("--bet amount must be a sum of chips (a positive multiple of 1000), not " +
                          quoted_argument(amountText));
    return {*box, amount};
}

PlayOptions parse_options(const Arguments& args)
{
    PlayOptions play;
    Arguments valued;
    bool continued = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--new" || word == "--continue" || word == "--state") {
            bool& flag = word == "--new" ? play.newGame : word == "--continue" ? continued : play.state;
            if (flag)
                throw OptionError(word + " is given twice");
            flag = true;
        } else if (word == "--bet") {
            if (i + 1 >= args.size())
                throw OptionError("--bet needs a value");
            play.bets.push_back(parse_bet(args[++i]));
        } else {
            valued.push_back(word);
            if (i + 1 < args.size())
                valued.push_back(args[++i]);
        }
    }
    const Options options = read_options(valued, {"folder", "coups", "bankroll", "export"});
    if (!options.contains("folder") || play.newGame == continued)
        throw OptionError(
            "usage: tovix-sim play --folder DIR (--new | --continue) [--coups N] [--bankroll N] [--bet BOX:AMOUNT]... "
            "[--state] [--export FILE]");
    play.folder = QString::fromStdString(option_text(options, "folder"));
    if (!QFileInfo(play.folder).isDir())
        throw OptionError("--folder " + quoted_argument(option_text(options, "folder")) + " is not a folder");
    play.exportFile = QString::fromStdString(option_text(options, "export"));
    if (options.contains("coups"))
        play.coups = option_number(options, "coups", 0, 10000000);
    if (options.contains("bankroll"))
        play.bankroll = option_number(options, "bankroll", 0, std::numeric_limits<qint32>::max());
    return play;
}

// The table in play, with the player's part done by the program.
class Player {
public:
    Player(TForm1& form, const PlayOptions& options, std::function<QString()> lastMessage)
        : form_(form), s_(form.state), options_(options), lastMessage_(std::move(lastMessage))
    {
    }

    // Cuts and starts a new shoe when the table asks for it.
    void startShoe()
    {
        if (s_.Panel44)
            form_.BitBtn2Click();
        if (s_.Panel45 && s_.SpeedButton2) {
            form_.SpeedButton2Click();
            ++shoes;
        }
    }

    void playCoup()
    {
        for (int tick = 0; tick < kMostTicksPerCoup; ++tick) {
            stopIfClosed();
            startShoe();
            if (s_.Panel2 && !betsPlaced_) {
                placeBets();
                betsPlaced_ = true;
                stopIfClosed();
            }
            if (!s_.Panel2)
                betsPlaced_ = false;
            const qint32 before = s_.timer_i_num;
            form_.run(&TForm1::Timer1Timer);
            stopIfClosed();
            if (s_.timer_i_num == round_cycle::kAnnounced && before != round_cycle::kAnnounced) {
                ++coups;
                return;
            }
        }
        throw std::runtime_error("the table stopped: no coup was dealt");
    }

    int coups = 0;
    int shoes = 0;

private:
    void stopIfClosed() const
    {
        if (!s_.closeRequested)
            return;
        const QString message = lastMessage_();
        throw TableClosed(message.isEmpty() ? "the table closed" : message.toStdString());
    }

    void placeBets()
    {
        for (const Bet& bet : options_.bets) {
            qint32 left = bet.amount;
            for (std::size_t c = 0; c < std::size(kChips); ++c) {
                if (left < kChips[c])
                    continue;
                form_.run(kChipButtons[c]);
                for (; left >= kChips[c]; left -= kChips[c])
                    form_.run(bet.box);
            }
        }
    }

    TForm1& form_;
    TableState& s_;
    const PlayOptions& options_;
    std::function<QString()> lastMessage_;
    bool betsPlaced_ = false;
};

QJsonObject ini_json(const QString& path, const QString& section)
{
    QJsonObject keys;
    const QByteArray text = file_io::read_file(path, file_io::kIniLimit).value_or(QByteArray());
    for (const auto& [key, value] : ini_text::entries(text, section))
        keys.insert(key, value);
    return keys;
}

// The whole saved game as the files hold it.
QJsonObject saved_state(const QString& folder)
{
    using namespace game_files;
    recover_folder(folder);
    const QDir dir(folder);
    QJsonObject lists;
    for (const auto* group : {&record_lists(), &shoe_lists()})
        for (const ListFile& list : *group) {
            const auto items = list_file::read(dir.filePath(list.name));
            lists.insert(list.name, items ? QJsonValue(QJsonArray::fromStringList(*items)) : QJsonValue());
        }
    QJsonObject pictures;
    QStringList names;
    for (const PictureFile& file : picture_files())
        names.append(file.name);
    for (int k = 1; k <= 5; ++k)
        names.append(road_picture_name(k));
    for (const QString& name : names) {
        const auto bytes = file_io::read_file(dir.filePath(name), file_io::kPictureLimit);
        pictures.insert(name, bytes ? QJsonValue(QString::fromLatin1(
                                          QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex()))
                                    : QJsonValue());
    }
    return {{kSettingsFile, ini_json(dir.filePath(kSettingsFile), kSettingsSection)},
            {kStateFile, ini_json(dir.filePath(kStateFile), kStateSection)},
            {QStringLiteral("lists"), lists},
            {QStringLiteral("pictures"), pictures}};
}
}  // namespace

int run_play(const Arguments& args)
{
    PlayOptions options;
    try {
        options = parse_options(args);
    } catch (const OptionError& error) {
        return usage_error(error.what());
    }

    PlayDesktop desktop(options.newGame ? Desktop::Answer::Yes : Desktop::Answer::No);
    // With the service, as the game: the local one is started when no address is set and none
    // answers; a start that fails is noted and play goes on without it.
    std::unique_ptr<LocalService> service;
    if (!options.bankroll) {
        service = start_local_service(desktop);
        if (!desktop.lastMessage.isEmpty())
            std::fprintf(stderr, "tovix-sim: %s\n", qPrintable(desktop.lastMessage.simplified()));
        desktop.lastMessage.clear();
    }
    TForm1 form(desktop, QDir(options.folder).absolutePath());
    // Nobody answers calls during a scripted run, so the folder's drill progress is left alone.
    form.training.calls.answerable = false;
    Player player(form, options, [&desktop] { return desktop.lastMessage; });
    QJsonObject result;
    try {
        // Play without the service: every bankroll report is confirmed here, and the game coins
        // read back at a new shoe are the last ones reported, as the service would keep them.
        if (options.bankroll) {
            form.offline = true;
            form.answerMemberRequest = OfflineMember(*options.bankroll);
        }
        form.run(&TForm1::FormCreate);
        form.run(&TForm1::FormShow);
        if (options.bankroll) {
            form.state.mycash = *options.bankroll;
            form.state.cash1 = format_money(*options.bankroll);
        }
        player.startShoe();
        while (player.coups < options.coups)
            player.playCoup();
        result = {{QStringLiteral("coups"), player.coups},
                  {QStringLiteral("shoes"), player.shoes},
                  {QStringLiteral("bankroll"), form.state.mycash}};
        if (!options.exportFile.isEmpty())
            form.exportCoups(QFileInfo(options.exportFile).absoluteFilePath());
        if (options.state)
            result.insert(QStringLiteral("state"), saved_state(form.gameFolder()));
    } catch (const std::exception& error) {
        desktop.errors.append(QString::fromUtf8(error.what()));
    }
    for (const QString& error : desktop.errors)
        std::fprintf(stderr, "tovix-sim: %s\n", qPrintable(error.simplified()));
    if (!result.isEmpty())
        std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return desktop.errors.isEmpty() ? 0 : 1;
}
