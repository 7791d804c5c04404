#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTextBrowser>

// Paints a table's plain-text cells (text, alignment, background and text colour) from glyphs
// laid out once per text, so a repaint neither shapes the texts again nor takes every cell
// through the style sheet. A text wider than its cell is elided as the view's style elides it.
// It draws the cells' grid lines as plain fills, so its view shows no grid of its own.
class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The style's size of the cell and its grid lines.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The glyphs of `text`, elided to `width` unless it is negative.
    const QStaticText& laidOut(const QString& text, int width, const QStyleOptionViewItem& option) const;

    mutable QHash<std::pair<QString, int>, QStaticText> texts_;
    mutable QFont font_;
};

// A read-only text browser whose document is drawn once into a picture of its whole height,
// redrawn when the text, the width, the palette or the screen's pixel ratio changes; a repaint
// or a scroll copies the visible part of it.
class StillTextBrowser : public QTextBrowser {
public:
    explicit StillTextBrowser(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawDocument();

    QPixmap picture_;
};
