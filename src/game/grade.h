#pragma once

#include <QtGlobal>

// The badge level 1..10 of a member's grade value: the first threshold it is above.
int grade_level(qint64 grade);
