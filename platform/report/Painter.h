// Draws the pages of a document onto any paint device: printer, PDF writer, image, screen.
#pragma once

#include "platform/report/Document.h"

#include <QImage>

class QPainter;

namespace report {

// Printed thickness of the line widths 1 (thin), 2 (normal) and 5 (heavy): that many half
// points (0.5, 1 and 2.5 pt), on every device alike.
double lineWidthInches(int line);

// Draws page `index` (0-based) with a painter whose device's top left corner is the page's top
// left corner, at the device's resolution.
void paintPage(QPainter& painter, const Document& doc, int index);

// Page `index` as a white image of the page's size at `dpi` dots per inch.
QImage renderPage(const Document& doc, int index, double dpi);

} // namespace report
