#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;

namespace orvek::test {

// Collects every QML problem while it lives: the engine's warnings and QML's own
// lines in the message log (binding loops, layout and type problems). One log at
// a time: it takes over the process's message handler.
class QmlProblemLog
{
public:
    explicit QmlProblemLog(QQmlEngine &engine);
    ~QmlProblemLog();
    QmlProblemLog(const QmlProblemLog &) = delete;
    QmlProblemLog &operator=(const QmlProblemLog &) = delete;

    QStringList problems() const;
    void clear();

private:
    QObject engineWatch_; // ends the engine connection with the log
};

} // namespace orvek::test
