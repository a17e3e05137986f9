// The DYMO label software as the Dymo page of the labels window uses it: open a label file,
// list its objects, put texts into them, place the POSTNET bar code of an address, name the
// current LabelWriter and whether it has two rolls, and print copies of the open label.
//
// A request the software cannot carry out raises DymoError; a request whose answer is a yes or
// no (a file that is no label, an object name the label lacks) answers false instead.
#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace dymo {

class DymoError : public std::runtime_error {
public:
    explicit DymoError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class LabelWriter {
public:
    virtual ~LabelWriter() = default;

    // Opens a label file; false when it is no label file this software can read.
    virtual bool open(const QString& fileName) = 0;
    // Prints copies of the open label (without a print dialog when showDialog is false).
    virtual bool print(int copies, bool showDialog) = 0;
    // Whether the named printer has two rolls.
    virtual bool isTwinTurbo(const QString& printerName) = 0;
    // The current LabelWriter.
    virtual QString currentPrinterName() = 0;

    // Puts a text into the named object of the open label; false when the label has no such object.
    virtual bool setField(const QString& objectName, const QString& text) = 0;
    // Places the POSTNET bar code of the address object `address` (as addressObject() gives it):
    // "TOP", "BOTTOM" or "NONE".
    virtual void setAddressBarcodePosition(int address, const QString& position) = 0;
    // The object names of the open label separated by "|"; empty when no label is open.
    virtual QString objectNames(bool variablesOnly) = 0;
    // The address object that bar code placements apply to.
    virtual int addressObject() = 0;
};

// The label software of this machine: the LabelWriter queue of the printing system where there
// is one; nullptr where there is none (the Dymo page is then disabled).
std::unique_ptr<LabelWriter> createLabelWriter();

} // namespace dymo
