#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace orvek::test {

// A home folder of the test's own, so files written for the member (documents,
// downloads) land there and not in the home of whoever runs the tests; the
// earlier home comes back after the test.
class ScopedHome
{
public:
    ScopedHome()
        : previousHome_(qgetenv("HOME")), previousConfig_(qgetenv("XDG_CONFIG_HOME")),
          hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home_.path().toLocal8Bit());
        // The user folders' names are read from the configuration folder: the new home's, empty.
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toLocal8Bit());
    }
    ~ScopedHome()
    {
        qputenv("HOME", previousHome_);
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", previousConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ScopedHome(const ScopedHome &) = delete;
    ScopedHome &operator=(const ScopedHome &) = delete;

    QString path() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
    QByteArray previousConfig_;
    bool hadConfig_;
};

} // namespace orvek::test
