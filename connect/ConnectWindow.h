// TFormConnect (unit Wy01Conn01): the window of Wy01Connect. It has no controls; creating it
// updates the connection file and asks the application to end.
#pragma once

#include "connect/ConnectFileWriter.h"

#include <QWidget>

class TFormConnect : public QWidget {
    Q_OBJECT
public:
    // programDir: the folder of the program file.
    explicit TFormConnect(const QString& programDir, QWidget* parent = nullptr);

    const connectfile::Outcome& outcome() const { return m_outcome; }

private:
    void FormCreate(const QString& programDir);

    connectfile::Outcome m_outcome;
};
