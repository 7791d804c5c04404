#pragma once

#include <QString>
#include <QStringList>

// Whole numbers as the table shows them: groups of three digits joined by commas,
// at least one digit, a leading "-" when negative (1,000; 0; -5,000).
QString format_money(qint32 amount);
// The limit format of chips, limits and bet boxes; the same text as format_money.
QString format_limit(qint32 amount);

// A sum of amounts as a 32-bit amount; throws TovixError when it does not fit.
qint32 checked_amount(qint64 amount);

// Reads decimal text (surrounding blanks allowed) as a 32-bit signed number;
// throws ConversionError for anything else, including a value out of range.
qint32 to_int32(const QString& text);

// Line `index` of `list`; throws ListIndexError when there is no such line.
const QString& line_at(const QStringList& list, qsizetype index);
