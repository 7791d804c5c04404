#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A command line that cannot be run; its message is shown as the usage error.
class OptionError : public std::runtime_error {
public:
    explicit OptionError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The "--name value" pairs of `args`, keyed by name without the dashes. Throws OptionError
// for a name not in `known`, a name given twice, a missing value or a stray word.
QMap<QString, QString> read_options(const QStringList& args, const QStringList& known);

// The option's value as a whole number in min..max; throws OptionError otherwise.
qint32 option_number(const QMap<QString, QString>& options, const QString& name, qint32 min, qint32 max);

// Argument text fit to quote on one line of an error message.
QString quoted(const QString& text);

// The most decks a command builds a shoe of; more is surely a typing error.
inline constexpr int kMaxDecks = 24;
