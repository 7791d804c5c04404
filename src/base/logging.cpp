#include "base/logging.h"

namespace logs {
// Only warnings and worse are on by default, and the categories write no warnings.
Q_LOGGING_CATEGORY(service, "tovix.service", QtWarningMsg)
Q_LOGGING_CATEGORY(storage, "tovix.storage", QtWarningMsg)
Q_LOGGING_CATEGORY(cycle, "tovix.cycle", QtWarningMsg)
}  // namespace logs
