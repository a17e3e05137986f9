// The e-mail window: sends the bill of lading as a PDF file to the addresses the user marks.
// Created once at program start and reused.
#pragma once

#include <QDialog>

class TFormEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmail(QWidget* parent = nullptr);
};
