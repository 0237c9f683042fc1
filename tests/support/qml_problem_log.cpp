/*
 * Gathers QML problems from two sources into one process-wide list: the engine's warnings signal
 * and the Qt message handler. The list and the earlier handler live outside the object because a
 * message handler is a plain function without an instance. Constructing a log empties the list,
 * and destroying it puts the earlier handler back.
 */
#include "support/qml_problem_log.h"

#include <QQmlEngine>

namespace orvek::test {

namespace qmlproblems {

QStringList &logged()
{
    static QStringList problems;
    return problems;
}

QtMessageHandler previousHandler = nullptr;

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // Message text counts as well as category: a warning in category "default" that mentions
    // "qrc:/a.qml" is kept, while debug and info output is not.
    const bool fromQml = category == QLatin1String("qml") || category == QLatin1String("js")
        || category.startsWith(QLatin1String("qt.qml")) || category.startsWith(QLatin1String("qt.quick"))
        || message.contains(QLatin1String(".qml")) || message.contains(QLatin1String("qrc:"));
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml)
        logged().append(message);
    // Passed on whether recorded or not, so the usual output still appears.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace qmlproblems

using qmlproblems::logged;
using qmlproblems::previousHandler;

QmlProblemLog::QmlProblemLog(QQmlEngine &engine)
{
    logged().clear();
    previousHandler = qInstallMessageHandler(qmlproblems::record);
    QObject::connect(&engine, &QQmlEngine::warnings, &engineWatch_, [](const QList<QQmlError> &list) {
        for (const auto &warning : list)
            logged().append(warning.toString());
    });
}

QmlProblemLog::~QmlProblemLog()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QStringList QmlProblemLog::problems() const
{
    return logged();
}

void QmlProblemLog::clear()
{
    logged().clear();
}

} // namespace orvek::test
