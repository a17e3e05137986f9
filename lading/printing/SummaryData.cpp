#include "lading/printing/SummaryData.h"

#include "common/Schema.h"
#include "lading/printing/Lookup.h"
#include "platform/db/Db.h"

namespace printing {

namespace {

// The range held no bill: what the run wrote is undone.
struct NoRowsInRange {};

QString tableOf(const QString& file) {
    return db::quoteIdentifier(schema::tableName(file));
}

// The text fields of the report, as the bills' texts and the parties' names are copied into them.
const char* const kTextFields[] = {"LaNo", "LaOrRef", "LaCoRef", "OrName", "CoName", "CaName"};

// One condition or assignment per text field of the report: pattern with %1 the field and %2
// its width.
QString eachTextField(const QString& pattern, const QString& separator) {
    QStringList parts;
    for (const char* f : kTextFields) {
        const QString field = QLatin1String(f);
        parts << pattern.arg(field).arg(schema::textWidth(schema::kRptSummaryFile, field));
    }
    return parts.join(separator);
}

// Rows whose texts are not as a text field stores them: longer than the field, with trailing
// blanks, or empty rather than no value. Rare: only other programs write such texts.
QString textsNotFitted() {
    return eachTextField(QStringLiteral("length(%1) > %2 OR %1 GLOB '* ' OR %1 = ''"), QStringLiteral(" OR "));
}

// Those texts as a text field stores them: cut to its width in characters, without trailing
// blanks, empty as no value.
QString fitTexts() {
    return eachTextField(QStringLiteral("%1 = NULLIF(rtrim(substr(%1, 1, %2), ' '), '')"), QStringLiteral(", "));
}

// Dates not stored as a day written yyyy-MM-dd. Rare: only other programs write such dates.
const QString kOddDates = QStringLiteral("LaDate IS NOT NULL AND NOT (date(LaDate) IS LaDate AND LaDate >= '0001')");

// The name of the party a bill names by number (field of the bill, alias l): the first party in
// stored order holding the number, compared without trailing blanks; a number longer than the
// party's number field is looked for cut to that width when no party holds it whole. An empty or
// blank number, or one that no party holds, names none. A party found without a name gives ''.
QString partyName(const char* billField, const QString& file, const char* keyField, const char* nameField) {
    const QString number = QStringLiteral("l.") + QLatin1String(billField);
    const QString key = QStringLiteral("p.") + QLatin1String(keyField);
    const QString first = QStringLiteral("(SELECT IFNULL(p.%1, '') FROM %2 p WHERE %3 = %4 COLLATE RTRIM AND %3 <> '' "
                                         "ORDER BY p.rowid LIMIT 1)")
                              .arg(QLatin1String(nameField), tableOf(file), key);
    const int width = schema::textWidth(file, QLatin1String(keyField));
    return QStringLiteral("COALESCE(%1, CASE WHEN length(%2) > %3 THEN %4 END)")
        .arg(first.arg(number), number)
        .arg(width)
        .arg(first.arg(QStringLiteral("substr(%1, 1, %2)").arg(number).arg(width)));
}

// Fills the report's table with one row per bill dated in the range (?3 to ?4, as stored), by date
// then number; ?1 and ?2: the range as the rows carry it. Texts and dates are copied as stored.
QString fillStatement() {
    return QStringLiteral("INSERT INTO %1 (LaNo, LaDate, LaOrRef, LaCoRef, StartDate, EndDate, OrName, CoName, CaName) "
                          "SELECT l.LaNo, l.LaDate, l.LaOrRef, l.LaCoRef, ?1, ?2, %2, %3, %4 FROM %5 l "
                          "WHERE l.LaDate >= ?3 AND l.LaDate <= ?4 ORDER BY l.LaDate, l.LaNo")
        .arg(tableOf(schema::kRptSummaryFile), partyName("LaOrNo", schema::kOriginsFile, "OrNo", "OrName"),
             partyName("LaCoNo", schema::kConsFile, "CoNo", "CoName"),
             partyName("LaCaNo", schema::kCarriersFile, "CaNo", "CaName"), tableOf(schema::kLadingFile));
}

} // namespace

SummaryFill SummaryData::fill(const QDate& start, const QDate& end, db::Table& rptSummary) {
    SummaryFill result;
    // The rows are written in one transaction over the report's table, which the cursor lets go
    // of meanwhile, reading the bills and the parties.
    const bool wasOpen = rptSummary.isOpen();
    detail::readyClosed(rptSummary, m_conn, schema::kRptSummaryFile);
    const QString rpt = tableOf(schema::kRptSummaryFile);
    const QVariant from = start.isValid() ? QVariant(start) : QVariant();
    const QVariant to = end.isValid() ? QVariant(end) : QVariant();
    try {
        m_conn.transaction(
            {schema::kRptSummaryFile},
            {schema::kLadingFile, schema::kOriginsFile, schema::kConsFile, schema::kCarriersFile},
            [&](db::Transaction& t) {
                if (!t.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(tableOf(schema::kLadingFile)))
                         .toBool())
                    return;
                t.exec(QStringLiteral("DELETE FROM %1").arg(rpt));
                result.rows = t.exec(fillStatement(), {from, to, start, end});
                if (result.rows == 0) throw NoRowsInRange{};
                result.outcome = SummaryFill::Outcome::Filled;
                t.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(rpt, fitTexts(), textsNotFitted()));
                if (!t.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(rpt, kOddDates)).toBool())
                    return;
                // Each such date read as a cursor reads it.
                db::Query dates(&m_conn);
                dates.add(QStringLiteral("Select Distinct LaDate From Lading"));
                dates.add(QStringLiteral("Where (LaDate >= :StartDate) and (LaDate <= :EndDate) and ") + kOddDates);
                dates.bind(QStringLiteral(":StartDate"), start);
                dates.bind(QStringLiteral(":EndDate"), end);
                dates.open();
                for (dates.first(); !dates.eof(); dates.next()) {
                    const QDate day = dates.asDate(QStringLiteral("LaDate"));
                    t.exec(QStringLiteral("UPDATE %1 SET LaDate = ? WHERE LaDate = ?").arg(rpt),
                           {day.isValid() ? QVariant(day) : QVariant(), dates.value(0)});
                }
            });
    } catch (const NoRowsInRange&) {
        result.rows = 0;
        result.outcome = SummaryFill::Outcome::NoResults;
    }
    if (result.outcome == SummaryFill::Outcome::Filled || wasOpen) {
        rptSummary.open();
        rptSummary.first();
    }
    return result;
}

} // namespace printing
