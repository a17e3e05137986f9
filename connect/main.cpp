// The program entry of Wy01Connect: writes the data folder that the installation left in the
// program's system-scope settings key into the connection file beside the program, then ends.
// No message is shown.
//
//   Wy01Connect [--system-settings FOLDER]
//
// --system-settings keeps the system-scope settings under FOLDER instead of their normal place
// (for trying the program out without touching the machine's settings).
// It never shows its window, so it also runs where there is no display (an installation step):
// there it uses Qt's offscreen platform.
#include "connect/ConnectWindow.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Waybrook Lite Ini File Updater"));

    QCommandLineParser parser;
    const QCommandLineOption systemSettings(QStringLiteral("system-settings"),
                                            QStringLiteral("Folder of the system-scope settings."),
                                            QStringLiteral("FOLDER"));
    parser.addOption(systemSettings);
    parser.process(app);
    if (parser.isSet(systemSettings))
        os::Settings::setBasePath(os::Settings::Scope::System, parser.value(systemSettings));

    TFormConnect form(os::programDir());
    return QApplication::exec();
}
