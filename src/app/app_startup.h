#pragma once

#include <QString>

namespace orvek {

struct StartupOptions
{
    QString envFile; // a ".env" to use instead of the bundled asset
};

// Runs the application until its window closes; returns the process exit code.
int runApplication(int &argc, char **argv, const StartupOptions &options);

// Reads and installs the configuration; false (with the reason logged) when the
// backend address or key is missing, since nothing can work without them.
bool loadConfiguration(const QString &envFile);

// The application-wide controllers, registered as permanent.
void registerApplicationControllers();

} // namespace orvek
