/*
 * Runs the backend as a process of its own: it turns the command line into LocalBackend::Options,
 * starts the backend, prints its URL and waits in Qt's event loop until told to quit. The listen
 * address and the authority's URL are checked before anything starts, and that URL is stored in
 * the data directory ahead of the start. The checks here exit with 2; an exception while storing
 * or starting exits with 1.
 */
#include "backend/einvoicing/authority_address.h"
#include "backend/local_backend.h"
#include "backend/outbound/https_client.h"

#include <QDir>

#include <QCommandLineParser>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>

namespace {
void quitOnSignal(int) { QCoreApplication::quit(); }
} // namespace

int main(int argc, char *argv[])
{
    // Receipts shape scripts the printers' code pages lack with Qt's text engine,
    // which needs a GUI application; the server shows no window, so it runs on the
    // offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is built, so the variable has to be set before this
    // line.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("orvek-backend");

    QCommandLineParser parser;
    parser.setApplicationDescription("Orvek POS local backend");
    parser.addHelpOption();
    parser.addOption({"data", "Data directory (database, secrets, uploaded files).", "dir"});
    parser.addOption({"listen", "Address and port to listen on.", "address:port", "127.0.0.1:54321"});
    parser.addOption({"anon-key", "Anonymous key clients send (stored in the data directory).", "key"});
    parser.addOption({"einvoicing-url", "The e-invoicing authority's API address (stored in the data directory).", "url"});
    parser.addOption({"tls-certificate", "The shop's own certificate (PEM, with its chain) to serve https with, "
                                         "instead of the one made in the data directory.", "file"});
    parser.addOption({"tls-key", "The private key of --tls-certificate (PEM, without a passphrase).", "file"});
    parser.addOption({"tls-on-loopback", "Serve https on a loopback address too (beyond loopback it always does)."});
    // On --help or an unknown option this call ends the process itself, so nothing below runs.
    parser.process(app);

    if (!parser.isSet("data")) {
        std::fprintf(stderr, "orvek-backend: --data DIR is required\n");
        return 2;
    }
    const QString listen = parser.value("listen");
    // The last colon splits the text because an IPv6 address has colons of its own: "[::1]:54321"
    // gives "[::1]" and 54321.
    const qsizetype colon = listen.lastIndexOf(':');
    bool portOk = false;
    const uint port = listen.mid(colon + 1).toUInt(&portOk);
    // No colon gives -1 and a missing address, as in ":8080", gives 0; both are refused. The upper
    // bound matters because of the cast to quint16 below: 65536 would turn into 0, which means any
    // free port.
    if (colon <= 0 || !portOk || port > 65535) {
        std::fprintf(stderr, "orvek-backend: --listen wants ADDRESS:PORT\n");
        return 2;
    }
    QString address = listen.left(colon);
    if (address.startsWith('[') && address.endsWith(']'))
        address = address.mid(1, address.size() - 2);

    if (parser.isSet("einvoicing-url")) {
        const QUrl authority(parser.value("einvoicing-url"), QUrl::StrictMode);
        // HttpsClient::send applies the same rule, so an address that every later call would
        // refuse is turned down here.
        if (!authority.isValid() || !orvek::backend::outbound::HttpsClient::allows(authority)) {
            std::fprintf(stderr, "orvek-backend: --einvoicing-url wants an https address (http on loopback only)\n");
            return 2;
        }
        try {
            // On a first run the directory may not exist yet, as the backend starts only further
            // down.
            QDir().mkpath(parser.value("data"));
            orvek::backend::einvoicing::AuthorityAddress::storeUrl(parser.value("data"), authority);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "orvek-backend: %s\n", e.what());
            return 1;
        }
    }

    orvek::backend::LocalBackend backend;
    try {
        // These values fill the struct by position: dataDir, listenAddress, port, anonKey. Three
        // of them are strings, so reordering the fields could swap values and still compile.
        orvek::backend::LocalBackend::Options options{parser.value("data"), address, quint16(port),
                                                      parser.value("anon-key")};
        options.tlsOnLoopback = parser.isSet("tls-on-loopback");
        options.tlsCertificateFile = parser.value("tls-certificate");
        options.tlsKeyFile = parser.value("tls-key");
        const QUrl url = backend.start(options);
        std::printf("orvek-backend listening on %s\n", qPrintable(url.toString()));
        // What the owner compares with the fingerprint each terminal shows at its first connection.
        if (!backend.certificateFingerprint().isEmpty())
            std::printf("certificate fingerprint (SHA-256): %s\n", qPrintable(backend.certificateFingerprint()));
        // Piped output is usually held in a buffer, so a program waiting for the address would
        // otherwise not see it while the loop below runs.
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvek-backend: %s\n", e.what());
        return 1;
    }
    std::signal(SIGINT, quitOnSignal);
    std::signal(SIGTERM, quitOnSignal);
    const int code = app.exec();
    backend.stop();
    return code;
}
