#pragma once

#include <QLoggingCategory>

// The client's named log categories. All are silent by default; QT_LOGGING_RULES switches them
// on, e.g. QT_LOGGING_RULES="tovix.*=true". Nothing secret (a password, a code, a query with
// them) is ever written to them.
namespace logs {
// Each service request: its path without the query, the status, a transport error, the time.
Q_DECLARE_LOGGING_CATEGORY(service)
// The game files: recovery of an interrupted save, damaged files.
Q_DECLARE_LOGGING_CATEGORY(storage)
// The round cycle: every step marker it sets.
Q_DECLARE_LOGGING_CATEGORY(cycle)
}  // namespace logs
