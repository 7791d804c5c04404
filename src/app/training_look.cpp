/*
 * Turns figures into display text for the tabs and the chart's axis.
 */
#include "app/training_look.h"

#include <cmath>

QString percent(double p, int decimals)
{
    return QString::number(p * 100, 'f', decimals) + u'%';
}

QString money(qint64 amount)
{
    const QString digits = QString::number(amount < 0 ? -amount : amount);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where the count of digits left is a multiple of three: 1234567 breaks
        // before indexes 1 and 4 and gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return (amount < 0 ? QStringLiteral("-") : QString()) + grouped;
}

QString short_money(double value)
{
    const double magnitude = std::abs(value);
    // The unit depends on the size alone, so -25,000 reads -2.5만.
    if (magnitude >= 100'000'000)
        return QString::number(value / 100'000'000, 'f', 2) + QStringLiteral("억");
    if (magnitude >= 10'000)
        return QString::number(value / 10'000, 'f', magnitude >= 10'000'000 ? 0 : 1) + QStringLiteral("만");
    return QString::number(value, 'f', 0);
}
