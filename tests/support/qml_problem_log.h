#pragma once

#include <QStringList>

class QQmlEngine;

namespace orvek::testing {

// Collects every QML problem while it lives: the engine's warnings and QML's own
// lines in the message log (binding loops, layout and type problems).
class QmlProblemLog
{
public:
    explicit QmlProblemLog(QQmlEngine &engine);
    ~QmlProblemLog();
    QmlProblemLog(const QmlProblemLog &) = delete;
    QmlProblemLog &operator=(const QmlProblemLog &) = delete;

    QStringList problems() const;
    void clear();
};

} // namespace orvek::testing
