/*
 * Implements LabelWriter for a single printer queue, or for a PDF file when one is given. The
 * caller opens a label file, which LabelFile reads into m_label. Object texts and address barcode
 * places are then set on that in-memory label. print() lays out a page the size of the label and
 * paints it once per copy. createLabelWriter picks the first available printer whose make and
 * model name a DYMO LabelWriter.
 */
#include "platform/dymo/CupsLabelWriter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace dymo {

CupsLabelWriter::CupsLabelWriter(QString printerName, QString makeAndModel, QString pdfFile)
    : m_printer(std::move(printerName)), m_makeAndModel(std::move(makeAndModel)),
      m_pdfFile(std::move(pdfFile)) {}

// Both words must appear, in any case.
bool CupsLabelWriter::isLabelWriter(const QString& makeAndModel) {
    return makeAndModel.contains(QLatin1String("DYMO"), Qt::CaseInsensitive) &&
           makeAndModel.contains(QLatin1String("LabelWriter"), Qt::CaseInsensitive);
}

bool CupsLabelWriter::hasTwoRolls(const QString& makeAndModel) {
    return makeAndModel.contains(QLatin1String("Twin Turbo"), Qt::CaseInsensitive);
}

bool CupsLabelWriter::open(const QString& fileName) {
    m_label = LabelFile::read(fileName);
    return m_label.has_value();
}

bool CupsLabelWriter::print(int copies, bool /*showDialog: this software never shows one*/) {
    if (!m_label) throw DymoError(QStringLiteral("No label file is open."));
    // Zero or negative copies print nothing and count as success.
    if (copies < 1) return true;
    QPrinter printer(QPrinter::HighResolution);
    if (m_pdfFile.isEmpty()) {
        printer.setPrinterName(m_printer);
        if (!printer.isValid())
            throw DymoError(QStringLiteral("The printer \"%1\" is not available.").arg(m_printer));
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdfFile);
    }
    const QSizeF size = m_label->size;
    // A label wider than high is given as a portrait page of transposed size in landscape
    // orientation. A 3.5 × 1.1 inch label becomes a 1.1 × 3.5 page printed landscape.
    const bool across = size.width() > size.height();
    printer.setPageLayout(QPageLayout(QPageSize(across ? size.transposed() : size, QPageSize::Inch,
                                                QStringLiteral("Label"), QPageSize::ExactMatch),
                                      across ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Label"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw DymoError(m_pdfFile.isEmpty()
                            ? QStringLiteral("The printer \"%1\" could not print.").arg(m_printer)
                            : QStringLiteral("\"%1\" could not be written.").arg(m_pdfFile));
    // Each copy is its own page; a new page is started before every copy after the first.
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0) printer.newPage();
        m_label->paint(painter);
    }
    painter.end();
    return true;
}

bool CupsLabelWriter::isTwinTurbo(const QString& printerName) {
    // The own queue uses the stored make and model; any other name is looked up among the printing
    // system's printers.
    if (printerName == m_printer) return hasTwoRolls(m_makeAndModel);
    return hasTwoRolls(QPrinterInfo::printerInfo(printerName).makeAndModel());
}

QString CupsLabelWriter::currentPrinterName() {
    return m_printer;
}

bool CupsLabelWriter::setField(const QString& objectName, const QString& text) {
    // False when no label is open or no object has that name.
    LabelObject* o = m_label ? m_label->find(objectName) : nullptr;
    if (!o) return false;
    o->text = text;
    return true;
}

void CupsLabelWriter::setAddressBarcodePosition(int address, const QString& position) {
    if (!m_label) throw DymoError(QStringLiteral("No label file is open."));
    const QVector<int> addresses = m_label->addressObjects();
    // address indexes the label's address objects. An index out of range is ignored, and any
    // position other than "TOP" or "BOTTOM" removes the barcode.
    if (address < 0 || address >= addresses.size()) return; // a label without an address object
    m_label->objects[addresses.at(address)].barcode = position == QLatin1String("TOP") ? BarcodePlace::Top
                                                      : position == QLatin1String("BOTTOM")
                                                          ? BarcodePlace::Bottom
                                                          : BarcodePlace::None;
}

QString CupsLabelWriter::objectNames(bool /*variablesOnly: every object of a label file can take a text*/) {
    if (!m_label) return {};
    QStringList names;
    for (const LabelObject& o : m_label->objects)
        if (!o.name.isEmpty() && !o.name.contains(QLatin1Char('|'))) names << o.name;
    return names.join(QLatin1Char('|'));
}

int CupsLabelWriter::addressObject() {
    return 0;
}

// Returns null when no such printer is available. The writer made here never writes a PDF.
std::unique_ptr<LabelWriter> createLabelWriter() {
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (CupsLabelWriter::isLabelWriter(info.makeAndModel()))
            return std::make_unique<CupsLabelWriter>(info.printerName(), info.makeAndModel());
    return nullptr;
}

} // namespace dymo
