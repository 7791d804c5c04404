#include "game/burn.h"

#include "app/errors.h"

#include <QString>

int burn_count(int firstCard)
{
    if (firstCard > 90)
        return 10;
    const QString text = QString::number(firstCard);
    if (text.size() < 2 || !text.at(1).isDigit())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text.mid(1, 1)));
    const int digit = text.at(1).digitValue();
    return digit == 0 ? 10 : digit;
}
