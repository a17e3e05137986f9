// The rows a report prints and the pages they make.
//
//   RowSet    a snapshot of a staging table's rows in stored order (or rows given by a test)
//   paginate  lays the rows of a form into pages: header bands at the top of the flowing region
//             on every page (the title band on the first only), one detail band per row while
//             it fits, group footers after the last row of each group, the summary band after
//             the last row; regions without a detail band repeat on every page
//   Document  a form, its rows and their pages; gives each page's drawing items with the data
//             texts resolved, for the painters and the file renderers
#pragma once

#include "platform/report/Form.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace db {
class Table;
}

namespace report {

class RowSet {
public:
    RowSet() = default;
    explicit RowSet(const QStringList& fields);

    // Every row of an open table from its first row to its last, in the cursor's order; the
    // cursor is left after the last row. Dates read as QDate, money and floating point as
    // double, integers as qint64, pictures as QByteArray, texts as QString; empty fields as null.
    static RowSet fromTable(db::Table& table);

    // Appends a row: values in the order of fields() (missing trailing values are null).
    void append(const QVector<QVariant>& values);
    int count() const { return int(m_rows.size()); }
    const QStringList& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when absent (case-insensitive)
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    QVector<QVector<QVariant>> m_rows;
};

// One band placed on a page.
struct PlacedBand {
    const Band* band = nullptr;
    QPointF origin; // inches from the page's top left corner
    int row = -1;   // the row its data texts show; -1 when there is none
    int count = 0;  // group footer and summary: the number of rows they close
};

struct PageLayout {
    QVector<PlacedBand> bands;
    int firstRow = -1; // the page's first detail row (for page-level data texts); -1 when none
};

// The form must outlive the result.
QVector<PageLayout> paginate(const Form& form, const RowSet& rows);

// One thing to draw, in page inches; the painters and renderers take their geometry from the
// element and the origin.
struct Item {
    const Element* element = nullptr;
    QPointF origin;                // the band's (or page's) top left corner
    QString text;                  // resolved text (texts, data texts, memos)
    const QImage* image = nullptr; // pictures
};

class Document {
public:
    Document(Form form, RowSet rows, QDateTime runAt = QDateTime::currentDateTime());
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Form& form() const { return *m_form; }
    const RowSet& rows() const { return m_rows; }
    int pageCount() const { return int(m_pages.size()); }
    const PageLayout& page(int index) const { return m_pages.at(index); }
    QString face() const { return m_face; } // the installed face that stands for the form's
    QSizeF pageInches() const { return m_form->pageInches(); }

    // Everything page `index` (0-based) draws, in drawing order. Empty data texts are left out.
    QVector<Item> items(int index) const;

    // The text of a data text template for one row of a page.
    QString resolve(const QString& templ, int row, int page, int count) const;

private:
    const QImage* imageOf(const QString& field, int row) const;

    std::unique_ptr<Form> m_form; // stable address: the pages point into it
    RowSet m_rows;
    QDateTime m_runAt;
    QString m_face;
    QVector<PageLayout> m_pages;
    QVector<QString> m_formatOf;                                       // display format per row column
    mutable QHash<QByteArray, std::shared_ptr<const QImage>> m_images; // decoded once per picture
};

} // namespace report
