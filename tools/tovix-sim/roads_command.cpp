/*
 * Plays a string of result letters into a TForm1 and prints the road lists, label text and tags it
 * ends with as one line of JSON. Letters are checked while the options are read, so the replay
 * looks each one up again without testing it. The form works in a temporary folder that goes away
 * when the run returns, so wanted pictures are copied out before that. Unusable options end in
 * usage_error; a later exception gives one line on stderr, exit code 1 and no JSON.
 */
#include "commands.h"
#include "options.h"

#include "app/tform1.h"
#include "base/errors.h"
#include "platform/quiet_desktop.h"
#include "roads/road_fields.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <optional>

namespace {
struct RoadsOptions {
    QString results;  // oldest first
    std::optional<QString> picturesDir;
};

using Entry = void (TForm1::*)();

// The main-road entry the settlement makes for a result letter.
std::optional<Entry> entry_for(QChar letter)
{
    // Any other letter gives an empty optional, lower case included, so 'p' is refused where 'P'
    // is taken.
    switch (letter.unicode()) {
    case u'P': return &TForm1::Button5Click;
    case u'B': return &TForm1::Button4Click;
    case u'S': return &TForm1::Button8Click;
    case u'T': return &TForm1::Button9Click;
    default: return std::nullopt;
    }
}

// Reads the options; throws OptionError when they are not usable.
RoadsOptions parse_options(const Arguments& args)
{
    const Options options = read_options(args, {"results", "pictures"});
    if (!options.contains("results"))
        throw OptionError("usage: tovix-sim roads --results LETTERS [--pictures DIR]");
    RoadsOptions roads;
    roads.results = QString::fromStdString(option_text(options, "results"));
    for (QChar letter : roads.results) {
        if (!entry_for(letter))
            throw OptionError("unknown result letter " + quoted_argument(QString(letter).toStdString()) +
                              " (P, B, S or T)");
    }
    if (options.contains("pictures"))
        roads.picturesDir = QString::fromStdString(option_text(options, "pictures"));
    return roads;
}

QByteArray json_array(const QStringList& lines)
{
    return QJsonDocument(QJsonArray::fromStringList(lines)).toJson(QJsonDocument::Compact);
}

QByteArray json_string(const QString& text)
{
    // json_array already does the escaping, so the text goes through it as a one-element array and
    // loses the outer brackets: ["ab"] becomes "ab".
    const QByteArray array = json_array({text});
    return array.mid(1, array.size() - 2);
}

QByteArray roads_json(const TableState& s)
{
    const std::pair<const char*, const QStringList*> lists[] = {
        {"mainbox", &s.mainbox},   {"mainbox2", &s.mainbox2}, {"subbox2", &s.subbox2},     {"subbox", &s.subbox},
        {"subbox22", &s.subbox22}, {"subboxx", &s.subboxx},   {"subbox222", &s.subbox222}, {"subboxxx", &s.subboxxx}};
    // The object is put together by hand to keep the keys in the order of the table above; a
    // QJsonObject would sort them. Each list may end in a comma because Label1 and tags always
    // follow.
    QByteArray json = "{";
    for (const auto& [name, list] : lists)
        json += '"' + QByteArray(name) + "\":" + json_array(*list) + ',';
    json += "\"Label1\":" + json_string(s.Label1) + ',';
    json += "\"tags\":" + json_array({s.indicatorTag.begin(), s.indicatorTag.end()}) + '}';
    return json;
}

// Copies the five road pictures out of the game folder into `dir`, replacing earlier ones.
void copy_pictures(const TForm1& form, const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw TovixError(QStringLiteral("cannot make the folder '%1'").arg(dir));
    for (int k = 1; k <= 5; ++k) {
        const QString name = QStringLiteral("grd%1.bmp").arg(k);
        const QString target = QDir(dir).filePath(name);
        // QFile::copy does not overwrite, so an earlier picture has to go first. If it cannot be
        // removed, the copy fails and that is what gets reported.
        QFile::remove(target);
        if (!QFile::copy(form.gameFile(name), target))
            throw TovixError(QStringLiteral("cannot write '%1'").arg(target));
    }
}
}  // namespace

int run_roads(const Arguments& args)
{
    RoadsOptions options;
    try {
        options = parse_options(args);
    } catch (const OptionError& error) {
        return usage_error(error.what());
    }

    // The game files go to a scratch folder; only the pictures asked for leave it.
    QTemporaryDir scratch;
    QuietDesktop desktop;
    // Declared last, the form is destroyed first, before the desktop and the folder it was given.
    TForm1 form(desktop, scratch.path());
    try {
        if (!scratch.isValid())
            throw TovixError(QStringLiteral("cannot make a scratch folder"));
        // A new shoe: the start position of every road, then the burn step's new-shoe state.
        reset_road_counters(form.state);
        form.state.SpinEdit4 = -1;
        // For "PPB" this calls Button5Click twice and then Button4Click. The optional is
        // dereferenced untested, which holds only for letters that have passed parse_options.
        for (QChar letter : options.results)
            (form.*(*entry_for(letter)))();
        if (options.picturesDir) {
            form.save_picClick();
            copy_pictures(form, *options.picturesDir);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tovix-sim: %s\n", error.what());
        return 1;
    }
    std::fputs(roads_json(form.state).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
