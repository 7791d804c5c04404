#include "commands.h"

int run_exact(const QStringList&)
{
    return usage_error(QStringLiteral("exact is not built yet"));
}
