// The strategy tester's buttons: a run plays on its own worker, never on the table's thread.
#include "app/tform1.h"

void TForm1::strategyRunClick(const StrategySettings& settings)
{
    if (training.strategy.running())
        return;
    training.strategyProblem = strategy_run_problem(settings);
    if (!training.strategyProblem.isEmpty())
        return;
    StrategySettings run = settings;
    run.bandPoints = strategy_band_points(run.sessions, run.coups);
    training.strategy.start(run);
    training.strategyLastSettings = settings;
    inOneBatch([this] { saveTraining(); });
}

void TForm1::strategyCancelClick()
{
    training.strategy.cancel();
}
