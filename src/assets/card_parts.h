#pragma once

// Pieces shared by the card face and card back drawings.

#include "assets/suits.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace artwork::cards {

// The blank card: white, rounded, with a thin grey border, transparent outside the corners.
QImage blank_card();

// The jack (1), queen (2) or king (3) of `suit`: a framed, double-ended figure in `panel`.
void paint_court_panel(QPainter& painter, Suit suit, int court, const QRectF& panel);

}  // namespace artwork::cards
