#include "commands.h"

int run_roads(const QStringList&)
{
    return usage_error(QStringLiteral("roads is not built yet"));
}
