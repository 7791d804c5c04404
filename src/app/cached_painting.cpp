/*
 * Paints table cells and a text browser from prepared results, so that a repaint does not lay text
 * out again. The cell delegate keeps each laid-out text under its wording and width, and drops
 * them all when the font changes or the store is full. The browser keeps its whole document as one
 * picture: changes of content, palette, font or style discard it, and the next paint event builds
 * it again before copying the part scrolled into view.
 */
#include "app/cached_painting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {
// Distinct texts kept before the cache starts again: a few screens of a table's cells.
constexpr qsizetype kMostTexts = 4096;
}  // namespace

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The style's own text margin inside a cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    // The cell's last pixel column and row are its grid lines, as the view would draw them.
    const QRect cell = option.rect.adjusted(0, 0, -1, -1);
    const QColor grid = QColor::fromRgba(
        QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, option.widget)));
    // A cell 100 pixels wide starting at x 0 has its content in columns 0 to 98 and this line in
    // column 99. The horizontal line below stops at the content's width, so the corner pixel is
    // painted once.
    painter->fillRect(QRect(cell.right() + 1, option.rect.top(), 1, option.rect.height()), grid);
    painter->fillRect(QRect(option.rect.left(), cell.bottom() + 1, cell.width(), 1), grid);
    const QRect area = cell.adjusted(margin, 0, -margin, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Width -1 asks for the text uncut. Only a text wider than the cell needs a second layout,
    // shortened to the space available, so column widths do not multiply the entries of texts that
    // fit.
    const QStaticText* glyphs = &laidOut(text, -1, option);
    if (glyphs->size().width() > area.width())
        glyphs = &laidOut(text, area.width(), option);
    const QBrush background = qvariant_cast<QBrush>(index.data(Qt::BackgroundRole));
    // Fills only the cell without its grid lines, and comes before the text, which it would
    // otherwise cover.
    if (background.style() != Qt::NoBrush)
        painter->fillRect(cell, background);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(foreground.isValid() ? qvariant_cast<QBrush>(foreground).color()
                                         : option.palette.color(QPalette::Text));
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align = alignment.isValid() ? Qt::Alignment(alignment.toInt())
                                                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawStaticText(QStyle::alignedRect(option.direction, align, glyphs->size().toSize(), area).topLeft(),
                            *glyphs);
}

QSize CellPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // One pixel more each way, for the grid line that paint takes from the cell's right and bottom
    // edges.
    return QStyledItemDelegate::sizeHint(option, index) + QSize(1, 1);
}

// The reference points into the cache and may end with the next call, which can clear or insert;
// paint therefore replaces its first pointer and does not use it again. Colour is no part of the
// key because the pen is set at drawing time.
const QStaticText& CellPainter::laidOut(const QString& text, int width, const QStyleOptionViewItem& option) const
{
    if (option.font != font_ || texts_.size() >= kMostTexts) {
        texts_.clear();
        font_ = option.font;
    }
    auto found = texts_.find({text, width});
    if (found == texts_.end()) {
        QStaticText glyphs(width < 0 ? text : option.fontMetrics.elidedText(text, option.textElideMode, width));
        // Without this, a cell text that looks like markup would be laid out as rich text.
        glyphs.setTextFormat(Qt::PlainText);
        // Fixes the layout in the cell's font, so the size paint measures with is right before the
        // first drawing.
        glyphs.prepare(QTransform(), option.font);
        found = texts_.insert({text, width}, glyphs);
    }
    return *found;
}

StillTextBrowser::StillTextBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // The picture shows no selection or cursor, so the text offers none.
    setTextInteractionFlags(Qt::NoTextInteraction);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { picture_ = QPixmap(); });
}

void StillTextBrowser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        picture_ = QPixmap();
    QTextBrowser::changeEvent(event);
}

void StillTextBrowser::drawDocument()
{
    const qreal ratio = viewport()->devicePixelRatio();
    const QSize size(viewport()->width(), int(std::ceil(document()->size().height())));
    // Sized in device pixels: at a ratio of 1.5, a 400 by 1000 area becomes 600 by 1500 pixels,
    // and setting the ratio lets the drawing below keep using logical coordinates.
    picture_ = QPixmap(size * ratio);
    picture_.setDevicePixelRatio(ratio);
    // Opaque on the viewport's own background, so a repaint is a plain copy.
    picture_.fill(viewport()->palette().color(viewport()->backgroundRole()));
    QPainter painter(&picture_);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    document()->documentLayout()->draw(&painter, context);
}

void StillTextBrowser::paintEvent(QPaintEvent*)
{
    // Must be computed just as in drawDocument; a different rounding would make the sizes disagree
    // and redraw the picture on every paint. The comparison also catches a resized viewport and a
    // move to a screen with another pixel ratio.
    const QSize size(viewport()->width(), int(std::ceil(document()->size().height())));
    if (picture_.isNull() || picture_.deviceIndependentSize().toSize() != size ||
        picture_.devicePixelRatio() != viewport()->devicePixelRatio())
        drawDocument();
    QPainter painter(viewport());
    // Scrolling changes only this offset: scrolled down by 120, the picture starts at y -120.
    painter.drawPixmap(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()), picture_);
}
