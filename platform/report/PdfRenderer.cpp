/*
 * Writes documents as PDF and holds helpers shared by the file renderers. PdfRenderer::write
 * paints every page through QPdfWriter at the layout's own resolution, closes the writer, then
 * calls setPdfInfo, which reopens the finished file and appends an incremental update carrying a
 * new document information dictionary. writeFileOrThrow replaces a file through QSaveFile, and
 * failures of either become ReportError messages built by fileError.
 */
#include "platform/report/Painter.h"
#include "platform/report/Renderers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace report {

namespace {

// Equal to the painter's layout resolution, so paintPage scales by exactly 1 when drawing into the
// PDF.
constexpr int kPdfResolution = 1200;

QString fileError(const QString& path, const QString& why = QString()) {
    QString text = QStringLiteral("Could not write the file \"%1\".").arg(QDir::toNativeSeparators(path));
    if (!why.isEmpty()) text += QLatin1Char(' ') + why;
    return text;
}

// A PDF text string: literal when plain ASCII, else UTF-16 with its byte order mark.
QByteArray pdfString(const QString& s) {
    bool ascii = true;
    for (const QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126) ascii = false;
    if (ascii) {
        QByteArray out = "(";
        for (const QChar c : s) {
            // Parentheses and backslashes are escaped in a literal string: a(b becomes (a\(b).
            if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\\')) out += '\\';
            out += char(c.unicode());
        }
        return out + ')';
    }
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : s)
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

QString Renderer::filter() const {
    // E.g. "Web Page (HTML) (*.html *.htm)": the semicolons between patterns become spaces.
    return name() + QStringLiteral(" (") + QString(extensions()).replace(QLatin1Char(';'), QLatin1Char(' ')) +
           QLatin1Char(')');
}

void writeFileOrThrow(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw ReportError(fileError(path, file.errorString()));
    file.write(bytes);
    if (!file.commit()) throw ReportError(fileError(path, file.errorString()));
}

void setPdfInfo(const QString& path, const PdfInfo& info) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) throw ReportError(fileError(path, file.errorString()));
    const QByteArray pdf = file.readAll();
    // The last trailer and startxref describe the newest revision, which the update must chain to.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startAt - trailerAt));
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R")).match(trailer);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto id = QRegularExpression(QStringLiteral("/ID\\s*\\[[^\\]]*\\]")).match(trailer);
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(pdf.mid(startAt)));
    if (trailerAt < 0 || startAt < trailerAt || !root.hasMatch() || !size.hasMatch() || !prev.hasMatch())
        throw ReportError(fileError(path, QStringLiteral("It is not a PDF file that can be completed.")));

    // The new info object takes the number /Size gives as the next free one: with /Size 12 it is
    // object 12 and the new /Size is 13.
    const QByteArray object = size.captured(1).toLatin1();
    // Offset of the new object; when the file lacks a final newline one is written first, moving
    // the object one byte on.
    const qint64 objectAt = pdf.size() + (pdf.endsWith('\n') ? 0 : 1);
    QByteArray update;
    if (!pdf.endsWith('\n')) update += '\n';
    update += object + " 0 obj\n<<\n/Title " + pdfString(info.title) + "\n/Author " + pdfString(info.author) +
              "\n/Creator " + pdfString(info.creator) + "\n/Producer " + pdfString(info.producer) +
              "\n/CreationDate (D:" +
              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
              "Z)\n>>\nendobj\n";
    const qint64 xrefAt = pdf.size() + update.size();
    update +=
        "xref\n" + object + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    // The new trailer keeps /Root and /ID, points /Prev at the old cross-reference so earlier
    // objects stay reachable, and names the new object as /Info.
    update += "trailer\n<<\n/Size " + QByteArray::number(object.toLongLong() + 1) + "\n/Root " +
              root.captured(1).toLatin1() + " R\n/Info " + object + " 0 R\n/Prev " +
              prev.captured(1).toLatin1() + '\n' +
              (id.hasMatch() ? id.captured(0).toLatin1() + '\n' : QByteArray()) + ">>\nstartxref\n" +
              QByteArray::number(xrefAt) + "\n%%EOF\n";
    file.seek(pdf.size());
    if (file.write(update) != update.size() || !file.flush())
        throw ReportError(fileError(path, file.errorString()));
}

void PdfRenderer::write(const Document& doc, const QString& path) const {
    const Form& form = doc.form();
    const QString title = info.title.isEmpty() ? form.title : info.title;
    {
        // The writer lives in this block so it is destroyed, and the file complete, before
        // setPdfInfo reopens it.
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setCreator(info.creator);
        writer.setResolution(kPdfResolution);
        // No margins: the page's origin is the paper's corner, as paintPage expects.
        writer.setPageLayout(QPageLayout(QPageSize(form.pageSize), form.orientation, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) throw ReportError(fileError(path));
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) writer.newPage();
            paintPage(painter, doc, i);
        }
        if (!painter.end()) throw ReportError(fileError(path));
    }
    PdfInfo full = info;
    full.title = title;
    setPdfInfo(path, full);
}

} // namespace report
