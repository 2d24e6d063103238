// What the table's cell classes share: the row a cell shows, the frames of its parts, its images.
#pragma once

#include "window/OrmiloTableModel.h"

#include <QModelIndex>
#include <QRect>

class QFontMetrics;
class QPainter;

namespace TableCell {

// Height of a table row; the parts' frames are offsets from a cell's top-left corner.
inline constexpr int RowHeight = 32;
// Room kept free at the right end of a cell's text, so that its widest text does not touch the next column.
inline constexpr int TextEndMargin = 8;

// The frame (x, y, width, height) inside the cell, clipped to its width.
QRect Frame(const QRect& cell, int x, int y, int width, int height);

// The row of a cell of the file table's model.
const NSOrmiloData& RowAt(const QModelIndex& index);

// The text as a frame shows it: whole, or cut with "…" when it is wider than the frame (the cell's tooltip
// then holds the whole text).
QString ShownText(const QString& text, const QFontMetrics& metrics, const QRect& frame);

// Paints the named image of the application into frame.
void PaintImage(QPainter* painter, const QRect& frame, const QString& name);

}  // namespace TableCell
