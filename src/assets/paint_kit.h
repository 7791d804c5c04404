#pragma once

// Drawing helpers shared by the artwork files: canvases, fonts, fitted lettering, stars,
// felt baize and the picture caches.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

#include <cstddef>
#include <map>
#include <mutex>

namespace artwork::kit {

// A fully transparent canvas of `size`.
QImage blank_canvas(QSize size);

// A painter on `image` with antialiasing for shapes, text and scaled pictures.
void prepare_painter(QPainter& painter);

// The bold sans used for every Latin caption (NanumGothic, which also covers Korean).
QFont bold_sans();
// The serif used for card ranks (NanumMyeongjo).
QFont bold_serif();

// The outline of `text` whose capital height fills `box` with its baseline on the box's
// bottom edge, centred across and squeezed sideways when it would be wider than the box.
QPainterPath fitted_text(const QString& text, const QFont& font, const QRectF& box);

// A star of `points` points around `centre`, tips at `outer`, inner corners at `inner`,
// the first tip straight up.
QPainterPath star_path(QPointF centre, qreal outer, qreal inner, int points = 5);

// Green baize of `size`: a lit centre, darker edges and a fine woven grain.
QImage baize(QSize size);

// Pictures made once per key. Guarded so a second thread could not corrupt the map;
// past `limit` pictures it starts afresh, so a window resized often cannot grow it forever.
template <typename Key>
class PictureCache {
public:
    explicit PictureCache(std::size_t limit) : limit_(limit) {}

    template <typename Make>
    QImage get(const Key& key, Make make)
    {
        std::lock_guard lock(mutex_);
        if (auto found = pictures_.find(key); found != pictures_.end())
            return found->second;
        if (pictures_.size() >= limit_)
            pictures_.clear();
        return pictures_.emplace(key, make()).first->second;
    }

private:
    std::size_t limit_;
    std::mutex mutex_;
    std::map<Key, QImage> pictures_;
};

}  // namespace artwork::kit
