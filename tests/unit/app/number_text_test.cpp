/*
 * Pins the conversions between 32-bit amounts and text: comma grouping on the way out, strict
 * reading on the way in, and the narrowing of 64-bit sums. The cases crowd around the ends of the
 * qint32 range, where a sign or one extra unit changes the outcome.
 */
#include "base/number_text.h"
#include "base/errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FormatCase {
    qint32 amount;
    const char* text;
};

TEST(AmountFormat, GroupsThousandsWithCommas)
{
    const FormatCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-5000, "-5,000"},
        {-999, "-999"},
        {1000000, "1,000,000"},
        {std::numeric_limits<qint32>::max(), "2,147,483,647"},
        {std::numeric_limits<qint32>::min(), "-2,147,483,648"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(format_money(c.amount), QString::fromLatin1(c.text)) << c.amount;
        EXPECT_EQ(format_limit(c.amount), QString::fromLatin1(c.text)) << c.amount;
    }
}

TEST(DecimalText, ReadsWholeNumbersAndRejectsEverythingElse)
{
    EXPECT_EQ(to_int32(QStringLiteral("35")), 35);
    EXPECT_EQ(to_int32(QStringLiteral(" 303 ")), 303);
    EXPECT_EQ(to_int32(QStringLiteral("-7")), -7);
    EXPECT_EQ(to_int32(QStringLiteral("2147483647")), std::numeric_limits<qint32>::max());
    // "1,000" is refused, so grouped text from format_money cannot be fed straight back into
    // to_int32.
    for (const char* bad : {"", "abc", "1,000", "12a", "2147483648", "3.5"})
        EXPECT_THROW(to_int32(QString::fromLatin1(bad)), ConversionError) << bad;
}

TEST(CheckedAmount, RefusesSumsBeyond32Bits)
{
    EXPECT_EQ(checked_amount(qint64{std::numeric_limits<qint32>::max()}), std::numeric_limits<qint32>::max());
    // The sum is formed in qint64, since adding 1 to the qint32 maximum would overflow before
    // checked_amount saw it.
    EXPECT_THROW(checked_amount(qint64{std::numeric_limits<qint32>::max()} + 1), TovixError);
    EXPECT_THROW(checked_amount(qint64{std::numeric_limits<qint32>::min()} - 1), TovixError);
}

}  // namespace
