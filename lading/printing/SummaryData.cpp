#include "lading/printing/SummaryData.h"

#include "common/Schema.h"
#include "lading/printing/Lookup.h"
#include "platform/db/Db.h"

#include <QHash>

#include <optional>

namespace printing {

namespace {

// A number as the party files compare it: without trailing blanks.
QString keyOf(const QString& number) {
    qsizetype n = number.size();
    while (n > 0 && number.at(n - 1) == QLatin1Char(' '))
        --n;
    return number.left(n);
}

// One field of the parties of a file, read for all parties at once (the first row of a number
// wins, as a look-up by number finds it); a number not read so is looked up by itself.
class PartyField {
public:
    PartyField(db::Connection& conn, const QString& file, const QString& order, const QString& key,
               const QString& field)
        : m_conn(conn), m_file(file), m_order(order), m_field(field) {
        db::Query all(&conn);
        all.add(QStringLiteral("Select %1, %2 From %3 Order By rowid").arg(key, field, file));
        all.open();
        for (all.first(); !all.eof(); all.next()) {
            const QString k = keyOf(all.value(0).toString());
            if (!k.isEmpty() && !m_known.contains(k)) m_known.insert(k, all.value(1).toString());
        }
    }
    QString of(const QString& number) {
        const QString key = keyOf(number);
        auto it = m_known.constFind(key);
        if (it == m_known.cend()) {
            if (!m_lookup) m_lookup.emplace(m_conn, m_file, m_order);
            it = m_known.insert(key, m_lookup->textOf(number, m_field));
        }
        return *it;
    }

private:
    db::Connection& m_conn;
    QString m_file, m_order, m_field;
    std::optional<detail::Lookup> m_lookup; // opened for the first number not read above
    QHash<QString, QString> m_known;
};

} // namespace

SummaryFill SummaryData::fill(const QDate& start, const QDate& end, db::Table& rptSummary) {
    SummaryFill result;
    {
        db::Query any(&m_conn);
        any.add(QStringLiteral("Select LaNo From Lading Limit 1"));
        any.open();
        if (any.recordCount() == 0) return result;
    }

    db::Query bills(&m_conn);
    bills.add(QStringLiteral("Select LaNo, LaDate, LaOrRef, LaCoRef, "));
    bills.add(QStringLiteral("LaOrNo, LaCoNo, LaCaNo"));
    bills.add(QStringLiteral("From Lading"));
    bills.add(QStringLiteral("Where (LaDate >= :StartDate)"));
    bills.add(QStringLiteral("and (LaDate <= :EndDate)"));
    bills.add(QStringLiteral("Order By LaDate, LaNo"));
    bills.bind(QStringLiteral(":StartDate"), start);
    bills.bind(QStringLiteral(":EndDate"), end);
    bills.open();
    if (bills.recordCount() == 0) {
        result.outcome = SummaryFill::Outcome::NoResults;
        return result;
    }

    PartyField origins(m_conn, schema::kOriginsFile, QStringLiteral("ORNO"), QStringLiteral("OrNo"),
                       QStringLiteral("OrName"));
    PartyField cons(m_conn, schema::kConsFile, QStringLiteral("CONO"), QStringLiteral("CoNo"), QStringLiteral("CoName"));
    PartyField carriers(m_conn, schema::kCarriersFile, QStringLiteral("CANO"), QStringLiteral("CaNo"),
                        QStringLiteral("CaName"));
    detail::openEmptied(rptSummary, m_conn, schema::kRptSummaryFile);
    db::Table::WriteBatch batch(rptSummary);
    for (bills.first(); !bills.eof(); bills.next()) {
        const auto bill = [&bills](const char* field) { return bills.asString(QLatin1String(field)); };
        rptSummary.append();
        rptSummary.setString(QStringLiteral("LaNo"), bill("LaNo"));
        rptSummary.setDate(QStringLiteral("LaDate"), bills.asDate(QStringLiteral("LaDate")));
        rptSummary.setString(QStringLiteral("LaOrRef"), bill("LaOrRef"));
        rptSummary.setString(QStringLiteral("LaCoRef"), bill("LaCoRef"));
        rptSummary.setDate(QStringLiteral("StartDate"), start);
        rptSummary.setDate(QStringLiteral("EndDate"), end);
        rptSummary.setString(QStringLiteral("OrName"), origins.of(bill("LaOrNo")));
        rptSummary.setString(QStringLiteral("CoName"), cons.of(bill("LaCoNo")));
        rptSummary.setString(QStringLiteral("CaName"), carriers.of(bill("LaCaNo")));
        rptSummary.post();
        ++result.rows;
    }
    batch.commit();
    rptSummary.first();
    result.outcome = SummaryFill::Outcome::Filled;
    return result;
}

} // namespace printing
