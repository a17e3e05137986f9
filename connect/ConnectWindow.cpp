/*
 * A window with no controls: constructing it runs the connection-file update once, keeps the
 * result for outcome(), and queues a quit that fires as soon as the event loop runs.
 */
#include "connect/ConnectWindow.h"

#include <QCoreApplication>
#include <QTimer>

TFormConnect::TFormConnect(const QString& programDir, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormConnect"));
    setWindowTitle(QStringLiteral("WyloConnect.ini Writer"));
    resize(272, 57);
    FormCreate(programDir);
}

void TFormConnect::FormCreate(const QString& programDir) {
    m_outcome = connectfile::updateConnectionFile(programDir);
    // The message loop ends as soon as it starts.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}
