/*
 * Each override appends its call, written out as text, to requests and answers from the public
 * fields that a test sets beforehand. open records whether it succeeded, so objectNames returns
 * names only after a successful open.
 */
#include "platform/dymo/RecordingLabelWriter.h"

namespace dymo {

namespace {
QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

bool RecordingLabelWriter::open(const QString& fileName) {
    requests << QStringLiteral("open(%1)").arg(fileName);
    // The result of the last open decides what objectNames answers.
    m_open = opens;
    return opens;
}

bool RecordingLabelWriter::print(int copies, bool showDialog) {
    requests << QStringLiteral("print(%1, %2)").arg(copies).arg(flag(showDialog));
    return true;
}

bool RecordingLabelWriter::isTwinTurbo(const QString& printerName) {
    requests << QStringLiteral("isTwinTurbo(%1)").arg(printerName);
    return twoRolls;
}

QString RecordingLabelWriter::currentPrinterName() {
    requests << QStringLiteral("currentPrinterName()");
    return printer;
}

bool RecordingLabelWriter::setField(const QString& objectName, const QString& text) {
    requests << QStringLiteral("setField(%1, %2)").arg(objectName, text);
    // Answers true when objectName is one of the "|"-separated names, whether or not a label is
    // open.
    return names.split(QLatin1Char('|')).contains(objectName);
}

void RecordingLabelWriter::setAddressBarcodePosition(int addressIndex, const QString& position) {
    requests << QStringLiteral("setAddressBarcodePosition(%1, %2)").arg(addressIndex).arg(position);
}

QString RecordingLabelWriter::objectNames(bool variablesOnly) {
    requests << QStringLiteral("objectNames(%1)").arg(flag(variablesOnly));
    // Before any successful open this is empty, as a real writer with no label gives.
    return m_open ? names : QString();
}

int RecordingLabelWriter::addressObject() {
    requests << QStringLiteral("addressObject()");
    return address;
}

} // namespace dymo
