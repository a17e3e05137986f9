// 999 pallet labels of style 0 (Avery 5164, 167 sheets) to PDF, side by side with a bare
// QPdfWriter program that draws the same texts and rules at fixed places:
//   Labels/Report  the whole print: fills RptLabels.adt, reads it, lays out the pages, resolves
//                  the data texts, draws them and completes the PDF file
//   Labels/Bare    draws the flattened texts and lines only
//   Labels/Fill    of that, writing the 500 records of RptLabels.adt (one transaction)
#include "common/DataFolder.h"
#include "common/Schema.h"
#include "maint/labels/PalletLabels.h"
#include "platform/db/Db.h"
#include "platform/report/Renderers.h"

#include "BarePdf.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Data {
    QTemporaryDir dir;
    db::Connection conn;
    db::Table report{&conn};
    labels::PalletLabels labels;
    labels::LabelTexts texts;

    Data() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
        const auto add = [this](const QString& file, const QList<std::pair<const char*, QString>>& fields) {
            db::Table t(&conn);
            t.setTableName(file);
            t.open();
            t.append();
            for (const auto& [name, value] : fields)
                t.setString(QLatin1String(name), value);
            t.post();
        };
        add(schema::kOriginsFile, {{"OrNo", QStringLiteral("WEST")},
                                   {"OrName", QStringLiteral("Harlow Valve - Main Plant")},
                                   {"OrAddr1", QStringLiteral("1200 Keowee Street")},
                                   {"OrCity", QStringLiteral("Dayton")},
                                   {"OrState", QStringLiteral("OH")},
                                   {"OrPostal", QStringLiteral("45404")},
                                   {"OrPhone", QStringLiteral("(937) 555-0100")}});
        add(schema::kConsFile, {{"CoNo", QStringLiteral("ACME")},
                                {"CoName", QStringLiteral("Acme Plumbing Supply")},
                                {"CoAddr1", QStringLiteral("77 Market Street")},
                                {"CoCity", QStringLiteral("Indianapolis")},
                                {"CoState", QStringLiteral("IN")},
                                {"CoPostal", QStringLiteral("46204")},
                                {"CoPhone", QStringLiteral("(317) 555-0142")}});
        add(schema::kCarriersFile,
            {{"CaNo", QStringLiteral("FAST")}, {"CaName", QStringLiteral("Fast Freight Lines")}});
        add(schema::kLadingFile, {{"LaNo", QStringLiteral("BL000123")},
                                  {"LaOrNo", QStringLiteral("WEST")},
                                  {"LaCoNo", QStringLiteral("ACME")},
                                  {"LaCaNo", QStringLiteral("FAST")},
                                  {"LaOrRef", QStringLiteral("PO-7788")}});
        db::Query a(&conn), b(&conn), c(&conn), d(&conn), e(&conn);
        labels.loadBill({a, b, c, d, e}, QStringLiteral("BL000123"));
        labels.options.style = 0;
        labels.options.consPhone = 1;
        labels.options.carrierName = 1;
        labels.options.refNo = labels::RefOrigin;
        labels.options.qty = labels::QtyOfTotal;
        labels.counts.qty = 999;
        texts = labels.preview();
        labels.calculateQty();
        report.setTableName(schema::kRptLabelsFile);
        report.setExclusive(true);
    }
};

Data& data() {
    static Data d;
    return d;
}

// The rows of RptLabels.adt as the labels window writes them before it prints: one record per
// row of labels, each written by itself (500 records for 999 labels on style 0).
void Labels_Fill(benchmark::State& state) {
    Data& d = data();
    d.report.close();
    for (auto _ : state)
        d.labels.fillRows(d.conn, d.texts);
}

void Labels_Report(benchmark::State& state) {
    Data& d = data();
    const QString file = d.dir.filePath(QStringLiteral("labels.pdf"));
    int pages = 0;
    for (auto _ : state) {
        d.report.close();
        d.labels.fillRows(d.conn, d.texts);
        d.report.open();
        const report::Document doc(labels::labelForm(0), report::RowSet::fromTable(d.report));
        report::PdfRenderer().write(doc, file);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}

void Labels_Bare(benchmark::State& state) {
    Data& d = data();
    d.report.close();
    d.labels.fillRows(d.conn, d.texts);
    d.report.open();
    const report::Document doc(labels::labelForm(0), report::RowSet::fromTable(d.report));
    bench::bare(state, bench::flatten(doc, bench::kDpi), d.dir.filePath(QStringLiteral("labels-bare.pdf")));
}

BENCHMARK(Labels_Fill)->Name("Labels/Fill")->Unit(benchmark::kMillisecond);
BENCHMARK(Labels_Report)->Name("Labels/Report")->Unit(benchmark::kMillisecond);
BENCHMARK(Labels_Bare)->Name("Labels/Bare")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
