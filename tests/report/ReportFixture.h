// Report tests: a fresh data folder with Report.ADT and RptSummary.ADT filled as the program
// fills them, and readers for what poppler's tools say about a PDF file.
#pragma once

#include "DataFolderFixture.h"

#include "common/Schema.h"
#include "platform/db/Db.h"
#include "platform/report/Document.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// One word of a PDF page, in points from the page's top left corner.
struct PdfWord {
    int page = 0; // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

// Runs a poppler tool and returns its standard output; fails the test when it cannot run.
inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every word of every page, as `pdftotext -bbox` reads them.
inline QVector<PdfWord> pdfWords(const QString& pdf) {
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVector<PdfWord> words;
    int page = 0;
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        words << PdfWord{page,
                         m.captured(1).toDouble(),
                         m.captured(2).toDouble(),
                         m.captured(3).toDouble(),
                         m.captured(4).toDouble(),
                         text};
    }
    return words;
}

// The bounding boxes of every run of consecutive words on a page that spells `phrase` (words
// separated by single blanks), in reading order.
inline QVector<PdfWord> findPhrases(const QVector<PdfWord>& words, int page, const QString& phrase) {
    const QStringList parts = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVector<PdfWord> out;
    for (int i = 0; i + parts.size() <= words.size(); ++i) {
        bool match = true;
        for (int k = 0; k < parts.size() && match; ++k)
            match = words.at(i + k).page == page && words.at(i + k).text == parts.at(k);
        if (!match) continue;
        PdfWord box = words.at(i);
        for (int k = 1; k < parts.size(); ++k) {
            const PdfWord& w = words.at(i + k);
            box.xMin = std::min(box.xMin, w.xMin);
            box.yMin = std::min(box.yMin, w.yMin);
            box.xMax = std::max(box.xMax, w.xMax);
            box.yMax = std::max(box.yMax, w.yMax);
        }
        box.text = phrase;
        out << box;
    }
    return out;
}

// The first such run; nullopt when the page does not hold the phrase.
inline std::optional<PdfWord> findPhrase(const QVector<PdfWord>& words, int page, const QString& phrase) {
    const QVector<PdfWord> all = findPhrases(words, page, phrase);
    return all.isEmpty() ? std::nullopt : std::optional<PdfWord>(all.first());
}

// The run nearest to where a text box of the given place (points) would put it.
enum class Justified { Left, Center, Right };
inline std::optional<PdfWord> findPhraseNear(const QVector<PdfWord>& words, int page, const QString& phrase,
                                             double left, double top, double width, Justified justify) {
    std::optional<PdfWord> best;
    double bestDistance = 0;
    for (const PdfWord& w : findPhrases(words, page, phrase)) {
        const double dx = justify == Justified::Left    ? w.xMin - left
                          : justify == Justified::Right ? w.xMax - (left + width)
                                                        : (w.xMin + w.xMax) / 2 - (left + width / 2);
        const double distance = std::abs(dx) + std::abs(w.yMin - top);
        if (!best || distance < bestDistance) best = w, bestDistance = distance;
    }
    return best;
}

// Expects a phrase on a page where a text box at (left, top), `width` wide (inches), with the
// given justification puts it, within `tolerance` points.
inline void expectPlaced(const QVector<PdfWord>& words, int page, const QString& phrase, double left,
                         double top, double width, Justified justify, double tolerance) {
    SCOPED_TRACE(phrase.toStdString() + " on page " + std::to_string(page));
    const auto found = findPhraseNear(words, page, phrase, left * 72, top * 72, width * 72, justify);
    ASSERT_TRUE(found.has_value()) << "not found";
    const double l = left * 72, r = (left + width) * 72;
    EXPECT_NEAR(found->yMin, top * 72, tolerance);
    switch (justify) {
    case Justified::Left:
        EXPECT_NEAR(found->xMin, l, tolerance);
        break;
    case Justified::Right:
        EXPECT_NEAR(found->xMax, r, tolerance);
        break;
    case Justified::Center:
        EXPECT_NEAR((found->xMin + found->xMax) / 2, (l + r) / 2, tolerance);
        break;
    }
}

// For looking at a test's output: copies the file into $WB_KEEP_DIR when that is set.
inline void keepCopy(const QString& file) {
    if (!qEnvironmentVariableIsSet("WB_KEEP_DIR")) return;
    const QString target =
        qEnvironmentVariable("WB_KEEP_DIR") + QLatin1Char('/') + QFileInfo(file).fileName();
    QFile::remove(target);
    QFile::copy(file, target);
}

// `pdfinfo` fields: "Author" -> "https://...".
inline QHash<QString, QString> pdfInfo(const QString& pdf) {
    QHash<QString, QString> out;
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) out.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return out;
}

// A data folder with open staging tables.
class ReportData : public DataFolderFixture {
public:
    db::Table report{&conn};
    db::Table summary{&conn};

    ReportData() {
        report.setTableName(schema::kReportFile);
        report.setExclusive(true);
        report.open();
        summary.setTableName(schema::kRptSummaryFile);
        summary.setExclusive(true);
        summary.open();
    }

    // Rows of one bill with `lines` detail lines, 12 to a page, as the print handler writes
    // them: the same header on every row, line k described "Line k", the totals text on the
    // last row of the last page when it is free. logo: a picture stored on every row.
    void fillBill(int lines, const QByteArray& logo = QByteArray()) {
        int row = 0;
        int onPage = 0;
        for (;;) {
            ++row;
            ++onPage;
            report.append();
            const auto s = [this](const char* field, const QString& v) {
                report.setString(QLatin1String(field), v);
            };
            s("ShName", QStringLiteral("Acme Supply Co"));
            s("ShAddr1", QStringLiteral("100 Main Street"));
            s("ShCity", QStringLiteral("Springfield"));
            s("ShState", QStringLiteral("IL"));
            s("ShPostal", QStringLiteral("62701"));
            s("ShCountry", QStringLiteral("USA    #: 217-555-0100"));
            s("OrRef", QStringLiteral("(Ref./PO: PO-7788)"));
            s("CaName", QStringLiteral("Fast Freight Lines"));
            s("CaMessage", QStringLiteral("#: 800-555-0199    (FFL) "));
            s("CaHazmatRegNo", QStringLiteral("HM-123456"));
            s("CaAddress", QStringLiteral("9 Depot Road Joliet IL 60431"));
            s("CoName", QStringLiteral("Bright Hardware"));
            s("CoAddr1", QStringLiteral("42 Oak Avenue"));
            s("CoCity", QStringLiteral("Madison"));
            s("CoState", QStringLiteral("WI"));
            s("CoPostal", QStringLiteral("53703"));
            s("CoCountry", QStringLiteral("USA"));
            s("CoRef", QStringLiteral("(C-55)"));
            s("CoDest", QStringLiteral("Bright Warehouse, 7 Dock Lane, Madison, WI 53704, USA"));
            s("LaNo", QStringLiteral("BL000123"));
            report.setDate(QStringLiteral("LaDate"), QDate(2024, 3, 7));
            s("LaVehNoLabel", QStringLiteral("Vehicle Number"));
            s("LaVehNoData", QStringLiteral("TRK-42"));
            s("LaRouteLabel", QStringLiteral("Route"));
            s("LaRouteData", QStringLiteral("I-90 West"));
            s("LaDecVal1", QStringLiteral("5000"));
            s("LaDecVal2", QStringLiteral("Shipment"));
            s("SigOfConsignor", QStringLiteral("Acme Supply Co"));
            s("CODLabel", QStringLiteral("C.O.D. Shipment"));
            s("CODRemLabel", QStringLiteral("Remit To"));
            s("ShRemName", QStringLiteral("Acme Accounts"));
            s("ShRemAddr1", QStringLiteral("PO Box 9"));
            s("ShRemCity", QStringLiteral("Springfield"));
            s("ShRemState", QStringLiteral("IL"));
            s("ShRemPostal", QStringLiteral("62705"));
            s("ShRemCountry", QStringLiteral("USA"));
            report.setCurrencyUnits(QStringLiteral("LaCODAmt"), 12345678); // 1,234.5678
            report.setCurrencyUnits(QStringLiteral("LaCODFee"), 0);
            s("LaCODPrepaid", QStringLiteral("Collect"));
            s("LaPrepaid", QStringLiteral("Prepaid"));
            if (row <= lines) {
                report.setInteger(QStringLiteral("DeUnits"), row);
                s("DeHazMat", row % 2 ? QStringLiteral("X") : QString());
                s("DeDesc", QStringLiteral("Line %1").arg(row));
                report.setFloat(QStringLiteral("DeWeight"), 100.0 * row);
                report.setFloat(QStringLiteral("DeClass"), row % 3 ? 55 : 0);
            }
            if (onPage == 12 && row > lines)
                s("DeDesc", QStringLiteral("%1 Units Listed, Total Weight = %2").arg(lines).arg(lines * 100));
            if (!logo.isEmpty()) report.setBlob(QStringLiteral("Logo"), logo);
            report.post();
            if (onPage == 12) {
                if (row < lines)
                    onPage = 0;
                else
                    break;
            }
        }
    }

    // One summary row per (date, bill number), in the given order.
    void fillSummary(const QVector<QPair<QDate, QString>>& bills) {
        for (const auto& [date, no] : bills) {
            summary.append();
            summary.setString(QStringLiteral("LaNo"), no);
            summary.setDate(QStringLiteral("LaDate"), date);
            summary.setString(QStringLiteral("OrName"), QStringLiteral("Origin of ") + no);
            summary.setString(QStringLiteral("CoName"), QStringLiteral("Consignee of ") + no);
            summary.setString(QStringLiteral("CaName"), QStringLiteral("Carrier of ") + no);
            summary.setString(QStringLiteral("LaOrRef"), QStringLiteral("OR-") + no);
            summary.setString(QStringLiteral("LaCoRef"), QStringLiteral("CR-") + no);
            summary.setDate(QStringLiteral("StartDate"), QDate(2024, 3, 1));
            summary.setDate(QStringLiteral("EndDate"), QDate(2024, 3, 31));
            summary.post();
        }
    }
};

// A small logo: a red square with a blue bar, twice as wide as high.
inline QByteArray sampleLogo() {
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            img.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}
