// The label software on a system with a printing system: label files read by LabelFile, drawn
// with Qt and printed to a LabelWriter queue (or, for a test or a proof, into a PDF file).
#pragma once

#include "platform/dymo/Dymo.h"
#include "platform/dymo/LabelFile.h"

#include <optional>

namespace dymo {

class CupsLabelWriter : public LabelWriter {
public:
    // printerName: the queue; makeAndModel: its make and model as the printing system reports
    // them; pdfFile: when set, print() writes the labels into this PDF file instead.
    CupsLabelWriter(QString printerName, QString makeAndModel, QString pdfFile = QString());

    // Whether a make and model is a DYMO LabelWriter / one with two rolls.
    static bool isLabelWriter(const QString& makeAndModel);
    static bool hasTwoRolls(const QString& makeAndModel);

    bool open(const QString& fileName) override;
    bool print(int copies, bool showDialog) override;
    bool isTwinTurbo(const QString& printerName) override;
    QString currentPrinterName() override;
    bool setField(const QString& objectName, const QString& text) override;
    void setAddressBarcodePosition(int address, const QString& position) override;
    QString objectNames(bool variablesOnly) override;
    int addressObject() override;

    const std::optional<LabelFile>& label() const { return m_label; }

private:
    QString m_printer;
    QString m_makeAndModel;
    QString m_pdfFile;
    std::optional<LabelFile> m_label;
};

} // namespace dymo
