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

#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Data {
    QTemporaryDir dir;
    db::Connection conn;
    db::Table report{&conn};
    db::Table summary{&conn};

    Data() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
        report.setTableName(schema::kReportFile);
        report.open();
        summary.setTableName(schema::kRptSummaryFile);
        summary.open();
        const int lines = 13;
        for (int row = 1; row <= 24; ++row) {
            report.append();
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
        conn.transaction({schema::kRptSummaryFile}, [](db::Transaction& t) {
            for (int i = 0; i < 10000; ++i) {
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
        summary.refresh();
    }
};

Data& data() {
    static Data d;
    return d;
}

// What a document draws, flattened for the bare side: texts with their fonts, lines, pages.
struct Flat {
    struct Text {
        QFont font;
        QPointF at;
        QString text;
    };
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    QVector<QVector<Text>> texts;   // per page
    QVector<QVector<QLineF>> lines; // per page, rectangles as four lines
    qint64 textCount = 0, lineCount = 0;
};

Flat flatten(const report::Document& doc, double dpi) {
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

void bare(benchmark::State& state, const Flat& flat, const QString& file) {
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(flat.size), flat.orientation, QMarginsF()));
        QPainter painter(&writer);
        for (int p = 0; p < flat.texts.size(); ++p) {
            if (p > 0) writer.newPage();
            for (const Flat::Text& t : flat.texts.at(p)) {
                painter.setFont(t.font);
                painter.drawText(t.at, t.text);
            }
            for (const QLineF& l : flat.lines.at(p))
                painter.drawLine(l);
        }
    }
    state.counters["pages"] = double(flat.texts.size());
    state.counters["texts"] = double(flat.textCount);
    state.counters["lines"] = double(flat.lineCount);
}

void viaReport(benchmark::State& state, const report::Form& form, db::Table& table, const QString& file) {
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc(form, report::RowSet::fromTable(table));
        forms::pdfRenderer().write(doc, file);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}

void Bill_Report(benchmark::State& state) {
    viaReport(state, forms::billOfLadingForm(), data().report,
              data().dir.filePath(QStringLiteral("bill.pdf")));
}
void Bill_Bare(benchmark::State& state) {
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

void Summary_Rows(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(report::RowSet::fromTable(data().summary).count());
}
void Summary_Layout(benchmark::State& state) {
    const report::RowSet rows = report::RowSet::fromTable(data().summary);
    for (auto _ : state) {
        const report::Document doc(forms::summaryForm(), rows);
        qint64 n = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            n += doc.items(p).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(Summary_Rows)->Name("Summary/Rows")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Layout)->Name("Summary/Layout")->Unit(benchmark::kMillisecond);
BENCHMARK(Bill_Report)->Name("Bill/Report")->Unit(benchmark::kMillisecond);
BENCHMARK(Bill_Bare)->Name("Bill/Bare")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Report)->Name("Summary/Report")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Bare)->Name("Summary/Bare")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
