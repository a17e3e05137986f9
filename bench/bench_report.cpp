// Writing reports to PDF, each side by side with a bare QPdfWriter program that draws the same
// number of texts (same strings and fonts), lines and pages at fixed places:
//   Bill/Report     vs Bill/Bare      a 13-line bill: 24 rows of Report.ADT, 2 pages
//   Summary/Report  vs Summary/Bare   10,000 bills of RptSummary.ADT
// The Report side does all the program does: reads the staging table, lays out the pages,
// resolves and formats the data texts, draws, and completes the document information.
#include "common/DataFolder.h"
#include "common/Schema.h"
#include "lading/forms/LadingForms.h"
#include "platform/db/Db.h"
#include "platform/report/Document.h"
#include "platform/report/Renderers.h"

#include "BarePdf.h"

#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::bare;
using bench::flatten;
using bench::kDpi;

// One temporary data folder shared by every benchmark. conn is declared before the tables because
// they take its address, and members are built in declaration order and destroyed in reverse. So
// the tables close first, then the connection, and dir is removed last.
struct Data {
    QTemporaryDir dir;
    db::Connection conn;
    db::Table report{&conn};
    db::Table summary{&conn};

    // Builds a fresh schema in the temporary folder, opens both tables on one connection, then
    // fills them: 24 rows of Report and 10,000 of RptSummary.
    Data() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
        report.setTableName(schema::kReportFile);
        report.open();
        summary.setTableName(schema::kRptSummaryFile);
        summary.open();
        const int lines = 13;
        // Rows 1 to 13 carry detail lines, rows 14 to 23 carry only the repeated header fields,
        // and row 24 adds the total line. DeWeight is 100 times the row number, so the weights sum
        // to 100 × (1 + … + 13) = 9100, which matches the total text.
        for (int row = 1; row <= 24; ++row) {
            report.append();
            // Each of these 14 header fields holds "Text of " plus its own name, the same on every
            // row.
            for (const char* f :
                 {"ShName", "ShAddr1", "ShCity", "CaName", "CoName", "CoAddr1", "CoCity", "ShRemName",
                  "ShRemAddr1", "ShRemCity", "CaAddress", "CoDest", "LaRouteData", "LaVehNoData"})
                report.setString(QLatin1String(f), QStringLiteral("Text of %1").arg(QLatin1String(f)));
            report.setString(QStringLiteral("LaNo"), QStringLiteral("BL000123"));
            report.setDate(QStringLiteral("LaDate"), QDate(2024, 3, 7));
            report.setString(QStringLiteral("CODLabel"), QStringLiteral("C.O.D. Shipment"));
            report.setString(QStringLiteral("LaPrepaid"), QStringLiteral("Prepaid"));
            report.setCurrencyUnits(QStringLiteral("LaCODAmt"), 12345678);
            if (row <= lines) {
                report.setInteger(QStringLiteral("DeUnits"), row);
                report.setString(QStringLiteral("DeDesc"), QStringLiteral("Line %1").arg(row));
                report.setFloat(QStringLiteral("DeWeight"), 100.0 * row);
                report.setFloat(QStringLiteral("DeClass"), 55);
            }
            if (row == 24)
                report.setString(QStringLiteral("DeDesc"),
                                 QStringLiteral("13 Units Listed, Total Weight = 9100"));
            report.post();
        }
        // All 10,000 inserts run inside one transaction on RptSummary, using positional
        // parameters.
        conn.transaction({schema::kRptSummaryFile}, [](db::Transaction& t) {
            for (int i = 0; i < 10000; ++i) {
                // Bill number padded to six digits, so i = 42 gives "BL000042".
                const QString no = QStringLiteral("BL%1").arg(i, 6, 10, QLatin1Char('0'));
                t.exec(QStringLiteral(
                           "INSERT INTO RptSummary (LaNo, LaDate, OrName, CoName, CaName, LaOrRef, LaCoRef, "
                           "StartDate, EndDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {no, QDate(2024, 1, 1).addDays(i / 25).toString(Qt::ISODate),
                        QStringLiteral("Origin ") + no, QStringLiteral("Consignee ") + no,
                        QStringLiteral("Carrier ") + no, QStringLiteral("OR-") + no,
                        QStringLiteral("CR-") + no, QStringLiteral("2024-01-01"),
                        QStringLiteral("2025-12-31")});
            }
        });
        // The open summary table is refreshed after the SQL inserts so that reading it sees the
        // new rows.
        summary.refresh();
    }
};

// Constructed on the first call and kept until the program exits; C++ makes that first
// construction happen once even with several threads.
Data& data() {
    static Data d;
    return d;
}

// The timed body covers the whole path: reading the rows from the table, laying out the document
// and writing the PDF. The same file is overwritten on each iteration.
void viaReport(benchmark::State& state, const report::Form& form, db::Table& table, const QString& file) {
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc(form, report::RowSet::fromTable(table));
        forms::pdfRenderer().write(doc, file);
        pages = doc.pageCount();
    }
    // Reports the page count of the last iteration's document, or 0 if the loop never ran.
    state.counters["pages"] = pages;
}

void Bill_Report(benchmark::State& state) {
    viaReport(state, forms::billOfLadingForm(), data().report,
              data().dir.filePath(QStringLiteral("bill.pdf")));
}
void Bill_Bare(benchmark::State& state) {
    // The document is built and flattened once before timing, so bare() times only drawing the
    // same texts and lines with QPdfWriter.
    const report::Document doc(forms::billOfLadingForm(), report::RowSet::fromTable(data().report));
    bare(state, flatten(doc, kDpi), data().dir.filePath(QStringLiteral("bill-bare.pdf")));
}
void Summary_Report(benchmark::State& state) {
    viaReport(state, forms::summaryForm(), data().summary,
              data().dir.filePath(QStringLiteral("summary.pdf")));
}
void Summary_Bare(benchmark::State& state) {
    const report::Document doc(forms::summaryForm(), report::RowSet::fromTable(data().summary));
    bare(state, flatten(doc, kDpi), data().dir.filePath(QStringLiteral("summary-bare.pdf")));
}

// Times only reading the 10,000 rows; the count goes to DoNotOptimize so the read is not dropped.
void Summary_Rows(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(report::RowSet::fromTable(data().summary).count());
}
void Summary_Layout(benchmark::State& state) {
    // Rows are read once outside the loop, so only the layout is timed. Summing the item counts of
    // every page uses the layout's result.
    const report::RowSet rows = report::RowSet::fromTable(data().summary);
    for (auto _ : state) {
        const report::Document doc(forms::summaryForm(), rows);
        qint64 n = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            n += doc.items(p).size();
        benchmark::DoNotOptimize(n);
    }
}
// Benchmarks run in registration order, so Rows and Layout come before the full report runs; times
// are shown in milliseconds.
BENCHMARK(Summary_Rows)->Name("Summary/Rows")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Layout)->Name("Summary/Layout")->Unit(benchmark::kMillisecond);
BENCHMARK(Bill_Report)->Name("Bill/Report")->Unit(benchmark::kMillisecond);
BENCHMARK(Bill_Bare)->Name("Bill/Bare")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Report)->Name("Summary/Report")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Bare)->Name("Summary/Bare")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so the benchmarks run without a display, unless the
    // caller already set one. The QGuiApplication must exist before fonts and painters are used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Initialize reads the benchmark library's own command-line flags before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
