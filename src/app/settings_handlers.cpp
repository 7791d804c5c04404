// The table's settings dialog: the betting wait, the deal tick, the result's time and the
// sound, kept in the game folder's table.ini.
#include "app/tform1.h"
#include "storage/ini_file.h"

#include <algorithm>

namespace {
const QString kSettingsFile = QStringLiteral("table.ini");
const QString kSettingsSection = QStringLiteral("table");
}  // namespace

TableSettings TableSettings::checked() const
{
    TableSettings s = *this;
    if (std::find(kDealTicks.begin(), kDealTicks.end(), s.dealTickMs) == kDealTicks.end())
        s.dealTickMs = durations::kTickMs;
    s.resultSeconds = std::clamp(s.resultSeconds, kResultSecondsDefault, kResultSecondsMost);
    s.volume = std::clamp(s.volume, 0, 100);
    return s;
}

void TForm1::loadTableSettings()
{
    try {
        const IniFile ini(gameFile(kSettingsFile), kSettingsSection);
        TableSettings s;
        s.dealTickMs = ini.readInteger(QStringLiteral("deal_tick_ms"), s.dealTickMs);
        s.resultSeconds = ini.readInteger(QStringLiteral("result_seconds"), s.resultSeconds);
        s.sound = ini.readBool(QStringLiteral("sound"), s.sound);
        s.volume = ini.readInteger(QStringLiteral("volume"), s.volume);
        state.settings = s.checked();
    } catch (const std::exception&) {
        state.settings = {};  // an unreadable file leaves the table's own pace
    }
}

// 확인 in the settings dialog. The wait is the table's `SpinEdit6`, kept with the game; the rest
// is written at once.
void TForm1::applySettings(int bettingWait, const TableSettings& settings)
{
    setBettingWait(bettingWait);
    state.settings = settings.checked();
    const TableSettings& s = state.settings;
    IniFile(gameFile(kSettingsFile), kSettingsSection)
        .writeAll({{QStringLiteral("deal_tick_ms"), QString::number(s.dealTickMs)},
                   {QStringLiteral("result_seconds"), QString::number(s.resultSeconds)},
                   {QStringLiteral("sound"), s.sound ? QStringLiteral("1") : QStringLiteral("0")},
                   {QStringLiteral("volume"), QString::number(s.volume)}});
}
