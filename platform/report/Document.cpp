/*
 * Copies table rows into a RowSet, lays them out into pages with paginate, and turns each page's
 * placed bands into drawing items. The Document constructor checks that every field the form reads
 * exists in the rows. It then resolves the font face, maps each row column to its display format
 * and paginates once. items() then resolves data texts on each call from the stored rows, the page
 * index and each band's row and count. PlacedBand points into the Form, which Document keeps
 * behind a unique_ptr so those pointers stay valid. Decoded pictures are cached by their bytes and
 * shared by all pages.
 */
#include "platform/report/Document.h"

#include "platform/db/Db.h"

#include <QLocale>

namespace report {

// --- RowSet ---

RowSet::RowSet(const QStringList& fields) : m_fields(fields) {
    // Keys are lower-cased so fieldIndex matches any case; when two names differ only in case, the
    // later column wins.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
}

namespace {
// "yyyy-MM-dd..." as stored for dates, read without the general parser; invalid when not so.
QDate isoDate(const QVariant& v) {
    // Only string values are parsed here; any other type returns invalid and goes through the
    // table's own date conversion.
    if (v.typeId() != QMetaType::QString) return {};
    const QString s = v.toString();
    // Needs at least ten characters with dashes at positions 4 and 7; anything after the tenth
    // character, such as a time, is ignored.
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-')) return {};
    const auto digits = [&s](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const int d = s.at(i).unicode() - '0';
            // A non-digit makes that part -1, which makes the whole result invalid.
            if (d < 0 || d > 9) return -1;
            n = n * 10 + d;
        }
        return n;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // QDate also rejects impossible values such as month 13, so they too fall back to
    // table.asDate.
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}
} // namespace

RowSet RowSet::fromTable(db::Table& table) {
    const QVector<db::FieldDef>& defs = table.fields();
    QStringList names;
    for (const db::FieldDef& f : defs)
        names << f.name;
    RowSet out(names);
    for (table.first(); !table.eof(); table.next()) {
        QVector<QVariant> row;
        row.reserve(defs.size());
        for (const db::FieldDef& f : defs) {
            const QVariant& v = table.value(f.name);
            // Null stays an invalid QVariant whatever the field type, so formatValue later prints
            // it as empty.
            if (v.isNull()) {
                row << QVariant();
                continue;
            }
            switch (f.type) {
            case db::FieldType::Date: {
                const QDate d = isoDate(v);
                row << QVariant(d.isValid() ? d : table.asDate(f.name));
                break;
            }
            case db::FieldType::DateTime:
                row << QVariant(table.asDateTime(f.name));
                break;
            case db::FieldType::Float:
                // A value already held as double is kept as it is, and so are qint64 and QString
                // below; other types are converted by the table.
                row << (v.typeId() == QMetaType::Double ? v : QVariant(table.asFloat(f.name)));
                break;
            case db::FieldType::Currency:
                // Currency is always converted to double, whatever type it is stored as.
                row << QVariant(table.asFloat(f.name));
                break;
            case db::FieldType::SmallInt:
            case db::FieldType::Integer:
                row << (v.typeId() == QMetaType::LongLong ? v : QVariant(table.asInteger(f.name)));
                break;
            case db::FieldType::Boolean:
                row << QVariant(table.asBoolean(f.name));
                break;
            case db::FieldType::Picture:
                row << QVariant(table.asBlob(f.name));
                break;
            case db::FieldType::Text:
            case db::FieldType::Memo:
                row << (v.typeId() == QMetaType::QString ? v : QVariant(table.asString(f.name)));
                break;
            }
        }
        out.m_rows << row;
    }
    return out;
}

void RowSet::append(const QVector<QVariant>& values) {
    QVector<QVariant> row = values;
    // resize pads a short row with nulls and cuts a long one, so every row has exactly one value
    // per field.
    row.resize(m_fields.size());
    m_rows << row;
}

int RowSet::fieldIndex(const QString& name) const {
    return m_index.value(name.toLower(), -1);
}

QVariant RowSet::value(int row, int field) const {
    // An out-of-range row or column, including -1 from an unknown field name, gives an invalid
    // QVariant.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size()) return {};
    return m_rows.at(row).at(field);
}

QVariant RowSet::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

// --- paginate ---

namespace {
// Added to the region's bottom so that rounding in summed heights does not push a band that fits
// exactly onto a new page.
constexpr double kFitSlack = 1e-6; // inches: the bands of a table add up to its region exactly

bool lastOfGroup(const RowSet& rows, int row, const QString& field) {
    if (row + 1 >= rows.count()) return true;
    const int col = rows.fieldIndex(field);
    // Groups are runs of equal adjacent values: rows A, B, A form three groups, not two.
    return rows.value(row, col) != rows.value(row + 1, col);
}
} // namespace

QVector<PageLayout> paginate(const Form& form, const RowSet& rows) {
    QVector<PageLayout> pages;
    const int n = rows.count();

    // The flowing region is the one with a detail band; without one the first region flows.
    int flowIndex = -1;
    // The search stops at the first region holding a detail band; any later ones are placed as
    // fixed regions.
    for (int r = 0; r < form.regions.size() && flowIndex < 0; ++r)
        for (const Band& b : form.regions.at(r).bands)
            if (b.kind == BandKind::Detail) flowIndex = r;
    if (flowIndex < 0 && !form.regions.isEmpty()) flowIndex = 0;
    // With no regions, an empty default region flows, so exactly one page comes out and it has no
    // bands.
    static const Region kNoRegion;
    const Region& flow = flowIndex >= 0 ? form.regions.at(flowIndex) : kNoRegion;
    const double bottom = flow.top + flow.height + kFitSlack;

    double y = 0;
    bool placedOnPage = false;
    const auto place = [&](const Band& band, double x, double top, int row, int count) {
        pages.last().bands << PlacedBand{&band, QPointF(x, top), row, count};
    };
    const auto newPage = [&](int nextRow) {
        PageLayout page;
        // Clamped because the summary calls newPage(n): with 10 rows, nextRow 10 gives firstRow 9.
        // With no rows it is -1.
        page.firstRow = n == 0 ? -1 : std::min(nextRow, n - 1);
        pages << page;
        const bool first = pages.size() == 1;
        y = flow.top;
        for (const Band& b : flow.bands) {
            if (b.kind == BandKind::PageHeader || b.kind == BandKind::ColumnHeader ||
                (b.kind == BandKind::Title && first)) {
                // Header bands show the page's first row and count 0.
                place(b, flow.left, y, page.firstRow, 0);
                y += b.height;
            }
        }
        // Every other region is repeated in full on each page at its own position, with no fit
        // check.
        for (int r = 0; r < form.regions.size(); ++r) {
            if (r == flowIndex) continue;
            const Region& region = form.regions.at(r);
            double top = region.top;
            for (const Band& b : region.bands) {
                place(b, region.left, top, page.firstRow, 0);
                top += b.height;
            }
        }
        // Reset so that the first flowing band of a fresh page is never pushed on to yet another
        // page.
        placedOnPage = false;
    };
    // Places a flowing band, starting a new page first when it does not fit (a band taller
    // than an empty page is placed anyway, so that every row prints).
    const auto flowBand = [&](const Band& band, int row, int count, int nextRow) {
        // Example: with flow.top 1 and height 8, the bottom is 9; at y 8.5 a band 0.6 tall reaches
        // 9.1, so a new page starts.
        if (y + band.height > bottom && placedOnPage) newPage(nextRow);
        place(band, flow.left, y, row, count);
        y += band.height;
        placedOnPage = true;
    };

    newPage(0);
    // One counter per band index, counting the rows since that group footer last printed; bands
    // that are not group footers stay 0.
    QVector<int> groupCounts(flow.bands.size(), 0);
    for (int row = 0; row < n; ++row) {
        for (const Band& b : flow.bands)
            if (b.kind == BandKind::Detail) flowBand(b, row, 0, row);
        for (int i = 0; i < flow.bands.size(); ++i) {
            const Band& b = flow.bands.at(i);
            if (b.kind != BandKind::GroupFooter) continue;
            // Counted before the check so the footer includes its own last row: rows A, A, B give
            // footers with counts 2 and then 1.
            ++groupCounts[i];
            if (lastOfGroup(rows, row, b.groupField)) {
                // nextRow is row + 1 because the footer closes this row; a page it starts belongs
                // to the rows that follow.
                flowBand(b, row, groupCounts[i], row + 1);
                groupCounts[i] = 0;
            }
        }
    }
    for (const Band& b : flow.bands)
        if (b.kind == BandKind::Summary) flowBand(b, n - 1, n, n);
    return pages;
}

// --- Document ---

namespace {
// Every field a form reads from its rows.
QStringList fieldsUsed(const Form& form) {
    QStringList out;
    const auto scan = [&out](const Element& e) {
        if (e.kind == Kind::Picture) {
            // A picture's content is the bare field name, without braces.
            out << e.content;
        } else if (e.kind == Kind::DataText) {
            qsizetype at = 0;
            // Each name runs from a '{' to the next '}'; an unclosed brace ends the scan, and
            // names starting with '#' are built-in values handled in resolve.
            while ((at = e.content.indexOf(QLatin1Char('{'), at)) >= 0) {
                const qsizetype end = e.content.indexOf(QLatin1Char('}'), at);
                if (end < 0) break;
                const QString name = e.content.mid(at + 1, end - at - 1);
                if (!name.startsWith(QLatin1Char('#'))) out << name;
                at = end + 1;
            }
        }
    };
    for (const Region& r : form.regions)
        for (const Band& b : r.bands) {
            for (const Element& e : b.elements)
                scan(e);
            // The group field is needed by lastOfGroup even when no element shows it.
            if (b.kind == BandKind::GroupFooter) out << b.groupField;
        }
    for (const Element& e : form.pageElements)
        scan(e);
    out.removeDuplicates();
    return out;
}
} // namespace

Document::Document(Form form, RowSet rows, QDateTime runAt)
    : m_form(std::make_unique<Form>(std::move(form))), m_rows(std::move(rows)), m_runAt(std::move(runAt)) {
    // Throwing here means a Document never exists with a field its rows lack; names match in any
    // case through fieldIndex.
    for (const QString& field : fieldsUsed(*m_form))
        if (m_rows.fieldIndex(field) < 0)
            throw ReportError(
                QStringLiteral("The report \"%1\" cannot be printed: its table has no field \"%2\".")
                    .arg(m_form->name, field));
    m_face = resolveFace(m_form->face);
    // Indexed by row column so resolve can look a format up by position; a field without an entry
    // in formats gets a default, empty format.
    for (const QString& field : m_rows.fields())
        m_formatOf << m_form->formats.value(field);
    // Runs last: paginate keeps pointers to bands inside *m_form, which is already at its final
    // address here.
    m_pages = paginate(*m_form, m_rows);
}

QString Document::resolve(const QString& templ, int row, int page, int count) const {
    QString out;
    qsizetype at = 0;
    while (at < templ.size()) {
        const qsizetype open = templ.indexOf(QLatin1Char('{'), at);
        const qsizetype close = open < 0 ? -1 : templ.indexOf(QLatin1Char('}'), open);
        // Text after a '{' that has no closing '}' is copied unchanged, brace included.
        if (close < 0) {
            out += QStringView(templ).mid(at);
            break;
        }
        out += QStringView(templ).mid(at, open - at);
        const QStringView name = QStringView(templ).mid(open + 1, close - open - 1);
        // page is 0-based, so {#page} on the first page prints 1.
        if (name == QLatin1String("#page"))
            out += QString::number(page + 1);
        else if (name == QLatin1String("#pages"))
            out += QString::number(pageCount());
        else if (name == QLatin1String("#count"))
            out += QString::number(count);
        else if (name == QLatin1String("#date"))
            out += QLocale::system().toString(m_runAt.date(), QLocale::ShortFormat);
        else if (name == QLatin1String("#time"))
            out += QLocale::system().toString(m_runAt.time(), QLocale::ShortFormat);
        else {
            const int col = m_rows.fieldIndex(name.toString());
            // An unknown name adds nothing, so its braces disappear; row -1 gives an invalid
            // value, which formats as empty.
            if (col >= 0) out += formatValue(m_rows.value(row, col), m_formatOf.at(col));
        }
        at = close + 1;
    }
    return out;
}

const QImage* Document::imageOf(const QString& field, int row) const {
    const QByteArray blob = m_rows.value(row, field).toByteArray();
    // A null or empty value gives no image.
    if (blob.isEmpty()) return nullptr;
    // Cached by content, so identical pictures in many rows are decoded once; a failed decode is
    // cached too and returns null every time.
    auto it = m_images.find(blob);
    if (it == m_images.end())
        it = m_images.insert(blob, std::make_shared<const QImage>(QImage::fromData(blob)));
    return (*it)->isNull() ? nullptr : it->get();
}

QVector<Item> Document::items(int index) const {
    QVector<Item> out;
    const PageLayout& page = m_pages.at(index);
    const auto add = [&](const Element& e, QPointF origin, int row, int count) {
        Item item{&e, origin, {}, nullptr};
        // shownWith names a field; when that field is empty in this item's row, the element is
        // skipped whatever its kind.
        if (!e.shownWith.isEmpty() && m_rows.value(row, e.shownWith).toString().isEmpty()) return;
        switch (e.kind) {
        case Kind::Text:
        case Kind::Memo:
            item.text = e.content;
            break;
        case Kind::DataText:
            item.text = resolve(e.content, row, index, count);
            if (item.text.isEmpty()) return;
            break;
        case Kind::Picture:
            item.image = imageOf(e.content, row);
            if (!item.image) return;
            break;
        default:
            break;
        }
        out << item;
    };
    // Page elements come first, at the page's corner, and use the page's first row with count 0,
    // so the bands draw over them.
    for (const Element& e : m_form->pageElements)
        add(e, QPointF(0, 0), page.firstRow, 0);
    for (const PlacedBand& placed : page.bands)
        for (const Element& e : placed.band->elements)
            add(e, placed.origin, placed.row, placed.count);
    return out;
}

} // namespace report
