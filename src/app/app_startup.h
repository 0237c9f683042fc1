#pragma once

#include <QString>

class QQmlEngine;

namespace orvek {

struct StartupOptions
{
    QString envFile; // a ".env" to use instead of the bundled asset
};

// Runs the application until its window closes; returns the process exit code.
int runApplication(int &argc, char **argv, const StartupOptions &options);

// What every QML engine of the application needs: Qt 6.4 does not look for the
// module's own qmldir in the resources, so without this `import Orvek` from a view
// in another folder finds the C++ types but none of the module's QML components.
void prepareQmlEngine(QQmlEngine &engine);

// Reads and installs the configuration; false (with the reason logged) when the
// backend address or key is missing, since nothing can work without them.
bool loadConfiguration(const QString &envFile);

} // namespace orvek
