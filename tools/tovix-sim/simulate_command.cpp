#include "commands.h"

int run_simulate(const QStringList&)
{
    return usage_error(QStringLiteral("simulate is not built yet"));
}
