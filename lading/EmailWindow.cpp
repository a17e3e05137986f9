#include "lading/EmailWindow.h"

TFormEmail::TFormEmail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormEmail"));
    setWindowTitle(QStringLiteral("Send BOL Via E-Mail"));
    setModal(true);
    resize(414, 284);
}
