#include "options.h"

#include "app/errors.h"
#include "app/number_text.h"

QString quoted(const QString& text)
{
    return u'\'' + text.simplified() + u'\'';
}

QMap<QString, QString> read_options(const QStringList& args, const QStringList& known)
{
    QMap<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& word = args.at(i);
        const QString name = word.mid(2);
        if (!word.startsWith(u"--") || !known.contains(name))
            throw OptionError(QStringLiteral("unknown option %1 (known: --%2)").arg(quoted(word), known.join(u", --")));
        if (options.contains(name))
            throw OptionError(QStringLiteral("--%1 is given twice").arg(name));
        if (i + 1 >= args.size())
            throw OptionError(QStringLiteral("--%1 needs a value").arg(name));
        options.insert(name, args.at(i + 1));
    }
    return options;
}

qint32 option_number(const QMap<QString, QString>& options, const QString& name, qint32 min, qint32 max)
{
    const QString text = options.value(name);
    qint32 value = 0;
    try {
        value = to_int32(text);
    } catch (const ConversionError&) {
        throw OptionError(QStringLiteral("--%1 needs a whole number, not %2").arg(name, quoted(text)));
    }
    if (value < min || value > max)
        throw OptionError(QStringLiteral("--%1 must be %2 to %3, not %4").arg(name).arg(min).arg(max).arg(value));
    return value;
}
