// A label writer that records every request in words and answers as it is told: the double of
// the label software in tests.
#pragma once

#include "platform/dymo/Dymo.h"

#include <QStringList>

namespace dymo {

class RecordingLabelWriter : public LabelWriter {
public:
    // Answers.
    bool opens = true;                              // open(): the label file is readable
    QString names = QStringLiteral("FROM|TO|NOTE"); // objectNames() of an open label
    QString printer = QStringLiteral("DYMO LabelWriter 450 Twin Turbo");
    bool twoRolls = true;
    int address = 0;

    // Every request in order, as "open(path)", "objectNames(true)", "setField(TO, text)",
    // "addressObject()", "setAddressBarcodePosition(0, TOP)", "currentPrinterName()",
    // "isTwinTurbo(name)", "print(2, false)".
    QStringList requests;

    bool open(const QString& fileName) override;
    bool print(int copies, bool showDialog) override;
    bool isTwinTurbo(const QString& printerName) override;
    QString currentPrinterName() override;
    bool setField(const QString& objectName, const QString& text) override;
    void setAddressBarcodePosition(int address, const QString& position) override;
    QString objectNames(bool variablesOnly) override;
    int addressObject() override;

private:
    bool m_open = false;
};

} // namespace dymo
