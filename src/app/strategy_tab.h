#pragma once

#include "app/training_panel.h"

// The strategy tester of the training centre (전략): a betting system played over many
// sessions on a worker thread, with its progress, the spread of the results and the edge.
TrainingTab* make_strategy_tab(TForm1& form, const RunHandler& run);
