// The program entry of Lading.
//
//   Lading                                         the main window
//   Lading --new-data-folder DIR [--connect-file FOLDER]
//                                                  makes a new data folder (no window)
#include "help/HelpResources.h"
#include "lading/Lad001.h"
#include "lading/Lad006EMail.h"
#include "lading/LadingStartup.h"
#include "lading/NewDataFolder.h"
#include "platform/os/Settings.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

const char* const kNewDataFolder = "new-data-folder";
const char* const kConnectFile = "connect-file";

void say(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

bool hasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        while (*arg == '-')
            ++arg;
        if (std::strncmp(arg, name, std::strlen(name)) == 0 &&
            (arg[std::strlen(name)] == '\0' || arg[std::strlen(name)] == '='))
            return true;
    }
    return false;
}

// The platform plugin asked for with "-platform NAME", or else QT_QPA_PLATFORM.
QString requestedPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

// Whether a window can be shown at all; false with a reason where it cannot.
bool displayAvailable(int argc, char** argv, QString* reason) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Q_UNUSED(reason);
    return true;
#else
    const QString platform = requestedPlatform(argc, argv).section(QLatin1Char(':'), 0, 0);
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty() ? (x11 || wayland)
                           : platform == QLatin1String("xcb")       ? x11
                           : platform.startsWith(QLatin1String("wayland")) ? wayland
                                                                    : true) // offscreen, minimal, vnc, ...
        return true;
    *reason = QStringLiteral("Lading cannot start: there is no graphical display (neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set). Run it on a desktop, or make a data folder without a "
                             "window with: Lading --new-data-folder DIR [--connect-file FOLDER]");
    return false;
#endif
}

int newDataFolder(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Waybrook Lite"));
    parser.addHelpOption();
    parser.addOption({QString::fromLatin1(kNewDataFolder),
                      QStringLiteral("Make a complete new data folder DIR (it must not hold table files)."),
                      QStringLiteral("DIR")});
    parser.addOption({QString::fromLatin1(kConnectFile),
                      QStringLiteral("Also write WyloConnect.ini naming the new data folder into FOLDER."),
                      QStringLiteral("FOLDER")});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        say(stderr, QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst());
        return 2;
    }
    const lading::NewDataFolderResult result = lading::createNewDataFolder(
        parser.value(QString::fromLatin1(kNewDataFolder)), parser.value(QString::fromLatin1(kConnectFile)));
    for (const QString& line : result.done)
        say(stdout, line);
    if (!result.ok) {
        say(stderr, result.error);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    lading::useControlPasswordSetting();
    if (hasArgument(argc, argv, kNewDataFolder) || hasArgument(argc, argv, kConnectFile))
        return newDataFolder(argc, argv);

    QString reason;
    if (!displayAvailable(argc, argv, &reason)) {
        say(stderr, reason);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(os::Settings::kOrganization));
    QApplication::setApplicationName(QStringLiteral("Lading"));
    QApplication::setApplicationDisplayName(QStringLiteral("Waybrook Lite"));
    if (app.arguments().size() > 1) {
        say(stderr, QStringLiteral("Unknown argument: ") + app.arguments().at(1) +
                        QStringLiteral("\nUsage: Lading [--new-data-folder DIR [--connect-file FOLDER]]"));
        return 2;
    }
    wb::initHelpResources();
    ui::ScopedQtDialogs dialogs;

    TFormLading formLading;
    TFormEmail formEmail(&formLading);
    formLading.setFormEmail(&formEmail);
    formLading.showMaximized();
    return app.exec();
}
