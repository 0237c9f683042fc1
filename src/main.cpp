/*
 * Turns the command line into startup options and hands control to the application, whose return
 * value becomes the exit code. Parsing happens first, so a help request ends before anything is
 * started.
 */
#include "app_startup.h"

#include <QCommandLineParser>
#include <QtQml/QQmlExtensionPlugin>
#include <cstdio>

// A statically linked QML plugin is registered only through this import; without it the engine
// could not find the module's types.
Q_IMPORT_QML_PLUGIN(OrvekPlugin)

int main(int argc, char *argv[])
{
    // Built by hand because QCoreApplication::arguments() needs an application object, and none
    // exists here yet.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvek POS"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption env(QStringLiteral("env"), QStringLiteral("Use this .env file instead of the bundled one."),
                                 QStringLiteral("file"));
    const QCommandLineOption forgetCertificate(
        QStringLiteral("forget-backend-certificate"),
        QStringLiteral("Forget the backend certificate this terminal accepted, to accept the one the shop put in "
                       "its place."));
    parser.addOption(help);
    parser.addOption(env);
    parser.addOption(forgetCertificate);
    // Qt's own options (-platform, -style …) pass through to the application object.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // Unlike process(), parse() does not exit on an option it doesn't know, so Qt's own options
    // don't stop the start.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    orvek::StartupOptions options;
    options.envFile = parser.value(env);
    options.forgetBackendCertificate = parser.isSet(forgetCertificate);
    return orvek::runApplication(argc, argv, options);
}
