#include "lading/printing/SummaryData.h"

#include "common/Schema.h"
#include "lading/printing/Lookup.h"
#include "platform/db/Db.h"

namespace printing {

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

    detail::Lookup origins(m_conn, schema::kOriginsFile, QStringLiteral("ORNO"));
    detail::Lookup cons(m_conn, schema::kConsFile, QStringLiteral("CONO"));
    detail::Lookup carriers(m_conn, schema::kCarriersFile, QStringLiteral("CANO"));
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
        rptSummary.setString(QStringLiteral("OrName"),
                             origins.textOf(bill("LaOrNo"), QStringLiteral("OrName")));
        rptSummary.setString(QStringLiteral("CoName"), cons.textOf(bill("LaCoNo"), QStringLiteral("CoName")));
        rptSummary.setString(QStringLiteral("CaName"),
                             carriers.textOf(bill("LaCaNo"), QStringLiteral("CaName")));
        rptSummary.post();
        ++result.rows;
    }
    batch.commit();
    rptSummary.first();
    result.outcome = SummaryFill::Outcome::Filled;
    return result;
}

} // namespace printing
