#pragma once

#include <QColor>
#include <QString>

// How the training centre's tabs show figures: their texts and the charts' colours.

inline const QColor kChartBackground(0x0b, 0x1d, 0x13);
inline const QColor kChartGrid(0x2c, 0x45, 0x36);
inline const QColor kChartText(0xf1, 0xe4, 0xbd);

// A share as a percentage: 0.0125 -> "1.250%".
QString percent(double p, int decimals = 3);
// Coins grouped like the table's amounts, for sums that pass a 32-bit bankroll.
QString money(qint64 amount);
// An axis label in 만 and 억: 2,950,000 -> "295.0만".
QString short_money(double value);
