#pragma once

#include <QColor>

// The colours of the two result banners for a coup whose result letter is `letter` (P, B, S
// or T), as the announcement shows them.
struct BannerColors {
    QColor banker;
    QColor player;
};
BannerColors banner_colors(char letter);
