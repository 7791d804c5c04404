/*
 * Converts 32-bit amounts to grouped text, reads plain decimal text back, and guards sums and list
 * indexes by throwing. Reading accepts no commas, so grouped text such as 1,000 cannot be read
 * back.
 */
#include "base/number_text.h"

#include "base/errors.h"

#include <limits>

QString format_money(qint32 amount)
{
    // Widened first, so that the minimum's magnitude has a representation.
    const qint64 value = amount;
    QString digits = QString::number(value < 0 ? -value : value);
    // Works from the right, so earlier positions do not shift: 1234567 gets commas at 4, then 1.
    // Stopping above 0 prevents a leading comma.
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, u',');
    return value < 0 ? u'-' + digits : digits;
}

QString format_limit(qint32 amount)
{
    return format_money(amount);
}

// Callers must add in 64 bits; a sum that already wrapped would pass unnoticed.
qint32 checked_amount(qint64 amount)
{
    if (amount < std::numeric_limits<qint32>::min() || amount > std::numeric_limits<qint32>::max())
        throw TovixError(
            QStringLiteral("금액이 허용 범위(-2,147,483,648 ~ 2,147,483,647)를 넘었습니다: %1").arg(amount));
    return static_cast<qint32>(amount);
}

qint32 to_int32(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<qint32>(value);
}

// The reference points into the list, so it must not outlive or survive changes to it.
const QString& line_at(const QStringList& list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        throw ListIndexError(QStringLiteral("List index (%1) out of bounds").arg(index));
    return list.at(index);
}
