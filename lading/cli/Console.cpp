/*
 * Helpers shared by the window-less commands: line output with an immediate flush, a scan of the
 * raw arguments that works before any application object exists, and the setup of an offscreen GUI
 * application.
 */
#include "lading/cli/Console.h"

#include "platform/os/Settings.h"

#include <QGuiApplication>

#include <cstring>

namespace cli {

void say(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

bool hasArgument(int argc, char** argv, const char* name) {
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Arguments without a leading dash are skipped, and one or two dashes are stripped.
        // Example: "--backup=x.zip" and "-backup" match "backup", but "--backups" does not.
        if (*arg != '-') continue;
        arg += arg[1] == '-' ? 2 : 1;
        if (std::strncmp(arg, name, length) == 0 && (arg[length] == '\0' || arg[length] == '='))
            return true;
    }
    return false;
}

std::unique_ptr<QGuiApplication> headlessApplication(int& argc, char** argv) {
    // Set before the QGuiApplication is built, because Qt chooses the platform plugin when the
    // application is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) say(stderr, text);
    });
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication::setOrganizationName(QString::fromLatin1(os::Settings::kOrganization));
    QGuiApplication::setApplicationName(QStringLiteral("Lading"));
    return app;
}

} // namespace cli
