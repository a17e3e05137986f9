// The bare side of the report benchmarks: what a document draws, flattened into texts with
// their fonts and lines at fixed places, drawn again by a plain QPdfWriter program.
#pragma once

#include "platform/report/Document.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace bench {

// What a document draws, flattened for the bare side: texts with their fonts, lines, pages.
struct Flat {
    // One string to draw, with the point given to drawText and the font it is drawn in; the point
    // is in the same scaled units as every other position in Flat.
    struct Text {
        QFont font;
        QPointF at;
        QString text;
    };
    // Copied from the document's form; bare uses it for the layout of the PDF, so every page gets
    // the same size and orientation.
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    QVector<QVector<Text>> texts;   // per page
    QVector<QVector<QLineF>> lines; // per page, rectangles as four lines
    // Totals over all pages, kept only to report as benchmark counters.
    qint64 textCount = 0, lineCount = 0;
};

// Positions are the item's origin plus the element's offset, times dpi: origin x 1.0, left 0.5 and
// dpi 1200 give x 1800. Every page of the document gets an entry in both texts and lines, even
// when it is empty, so both hold pageCount entries. Pass kDpi so these numbers match the
// resolution bare gives its writer.
inline Flat flatten(const report::Document& doc, double dpi) {
    Flat f{doc.form().pageSize, doc.form().orientation, {}, {}, 0, 0};
    for (int p = 0; p < doc.pageCount(); ++p) {
        QVector<Flat::Text> texts;
        QVector<QLineF> lines;
        for (const report::Item& item : doc.items(p)) {
            const report::Element& e = *item.element;
            const QPointF at((item.origin.x() + e.left) * dpi, (item.origin.y() + e.top) * dpi);
            const QSizeF size(e.width * dpi, e.height * dpi);
            switch (e.kind) {
            case report::Kind::Text:
            case report::Kind::DataText:
            case report::Kind::Memo: {
                QFont font(doc.face());
                font.setPointSizeF(e.size);
                font.setBold(e.style & report::Bold);
                // drawText places a point on the baseline, so the text is moved down by its point
                // size turned into device units: 12 pt at 1200 dpi gives 12 * 1200 / 72 = 200.
                texts << Flat::Text{font, at + QPointF(0, e.size * dpi / 72), item.text};
                break;
            }
            case report::Kind::HLine:
                lines << QLineF(at, at + QPointF(size.width(), 0));
                break;
            case report::Kind::VLine:
                lines << QLineF(at, at + QPointF(0, size.height()));
                break;
            case report::Kind::Rectangle:
            case report::Kind::Square: {
                const QRectF r(at, size);
                lines << QLineF(r.topLeft(), r.topRight()) << QLineF(r.topRight(), r.bottomRight())
                      << QLineF(r.bottomRight(), r.bottomLeft()) << QLineF(r.bottomLeft(), r.topLeft());
                break;
            }
            // Pictures are left out, so the bare side draws no images.
            case report::Kind::Picture:
                break;
            }
        }
        f.textCount += texts.size();
        f.lineCount += lines.size();
        f.texts << texts;
        f.lines << lines;
    }
    return f;
}

constexpr int kDpi = 1200; // the PDF renderer's resolution

// Each iteration writes the whole file again: a new writer, its layout and a painter. The painter
// is destroyed at the end of the iteration, which finishes the file inside the timed loop.
inline void bare(benchmark::State& state, const Flat& flat, const QString& file) {
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(kDpi);
        // Zero margins put the origin at the page corner, where flatten's coordinates start.
        writer.setPageLayout(QPageLayout(QPageSize(flat.size), flat.orientation, QMarginsF()));
        QPainter painter(&writer);
        for (int p = 0; p < flat.texts.size(); ++p) {
            // The writer already has a first page, so a new one is opened only before the pages
            // after it.
            if (p > 0) writer.newPage();
            for (const Flat::Text& t : flat.texts.at(p)) {
                painter.setFont(t.font);
                painter.drawText(t.at, t.text);
            }
            for (const QLineF& l : flat.lines.at(p))
                painter.drawLine(l);
        }
    }
    // Set once after the loop: these counters describe the document that was drawn, not the number
    // of iterations.
    state.counters["pages"] = double(flat.texts.size());
    state.counters["texts"] = double(flat.textCount);
    state.counters["lines"] = double(flat.lineCount);
}

} // namespace bench
