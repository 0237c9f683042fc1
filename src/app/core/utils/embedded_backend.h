#pragma once

#include <QString>
#include <QUrl>

namespace orvek {

// The local backend run inside the application (".env": ORVEK_EMBEDDED_BACKEND=true):
// it listens on the loopback host and port of SUPABASE_URL only, keeps its data in
// the user's application data folder and accepts SUPABASE_KEY as its public key.
class EmbeddedBackend
{
public:
    enum class Outcome { NotConfigured, Started, Failed };

    // Starts it when the configuration asks for it. Failed means start-up must stop;
    // the reason is on the console. dataDir empty: the user's application data folder.
    static Outcome startIfConfigured(const QString &dataDir = {});
    static void stop();
    static bool isRunning();

    static bool isRequested();
    // Empty when the address is one the embedded backend may listen on, else why not.
    static QString checkListenUrl(const QUrl &url);
};

} // namespace orvek
