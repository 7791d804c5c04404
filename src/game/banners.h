#pragma once

#include <QColor>
#include <QString>

// The colour of a result banner showing `caption` (a total, then one of the announcement's
// captions), or `fallback` for a caption the announcement never shows. The saved game keeps
// the captions, and their colours come back from them.
QColor banner_color(const QString& caption, const QColor& fallback);
