#pragma once

#include <QStringList>

// Each command takes its own arguments (after the command word), prints its JSON object
// or a one-line error, and returns the exit status: 0 done, 2 bad arguments.
int run_simulate(const QStringList& args);
int run_exact(const QStringList& args);
int run_roads(const QStringList& args);
int run_play(const QStringList& args);
int run_icon(const QStringList& args);
int run_strategy_command(const QStringList& args);

// Prints "tovix-sim: <message>" to standard error and returns 2.
int usage_error(const QString& message);
