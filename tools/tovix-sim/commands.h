#pragma once

#include "options.h"

// Each command takes its own arguments (after the command word), prints its JSON object
// or a one-line error, and returns the exit status: 0 done, 2 bad arguments.

// The engine's commands, in tovix-sim itself (no Qt).
int run_simulate(const Arguments& args);
int run_exact(const Arguments& args);
int run_strategy_command(const Arguments& args);

// The commands that paint or play the table, in tovix-sim-table (Qt Gui and the whole table).
int run_roads(const Arguments& args);
int run_play(const Arguments& args);
int run_icon(const Arguments& args);
