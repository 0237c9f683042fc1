#pragma once

#include <QString>

class QQmlApplicationEngine;
class QQmlEngine;

namespace orvek {

struct StartupOptions
{
    QString envFile; // a ".env" to use instead of the bundled asset
    // Drops the certificate accepted for the configured backend, so that a certificate the
    // shop replaced on purpose is shown to the owner again at the next connection.
    bool forgetBackendCertificate = false;
};

// Runs the application until its window closes; returns the process exit code.
int runApplication(int &argc, char **argv, const StartupOptions &options);

// Names the application, picks its style and registers its fonts: what comes right
// after the application object.
void prepareApplication();

// Registers the controllers that live for the whole run and the routes, loads the main
// window into the engine and opens the first route; false when the window cannot be built.
bool openMainWindow(QQmlApplicationEngine &engine);

// Loads the main window into a prepared engine, handing it the interface language
// registered with the permanent controllers (without one it lays out left to right).
void loadMainWindow(QQmlApplicationEngine &engine);

// Closes the routes and releases the controllers, before the engine goes.
void closeApplication();

// What every QML engine of the application needs: Qt 6.4 does not look for the
// module's own qmldir in the resources, so without this `import Orvek` from a view
// in another folder finds the C++ types but none of the module's QML components. With
// the backend client made, the pictures it loads from the backend pass the client's
// certificate trust.
void prepareQmlEngine(QQmlEngine &engine);

// Reads and installs the configuration; false (with the reason logged) when the
// backend address or key is missing, since nothing can work without them.
bool loadConfiguration(const QString &envFile);

// Starts the embedded backend when the configuration asks for it, then creates the
// backend client every service uses; false (with the reason logged) when the
// embedded backend cannot start. The client trusts the certificate this terminal
// accepted for that backend; a request another certificate stops is told to the
// person as it happens.
bool connectBackend();

// Drops the certificate this terminal accepted for its configured backend (see
// StartupOptions::forgetBackendCertificate), before connectBackend() reads it; waits
// until it is done.
void forgetBackendCertificate();

} // namespace orvek
