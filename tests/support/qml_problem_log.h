#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQmlError>
#include <QStringList>

namespace orvek::testing {

// Every QML warning while it lives: those the engine reports and those that only
// reach the message log (binding loops, layout problems). One at a time.
class QmlProblemLog
{
public:
    explicit QmlProblemLog(QQmlEngine &engine)
    {
        current() = this;
        previous_ = qInstallMessageHandler(&QmlProblemLog::record);
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const auto &warning : list)
                problems_ << warning.toString();
        });
    }

    ~QmlProblemLog()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }

    QmlProblemLog(const QmlProblemLog &) = delete;
    QmlProblemLog &operator=(const QmlProblemLog &) = delete;

    const QStringList &problems() const { return problems_; }
    void clear() { problems_.clear(); }

private:
    static QmlProblemLog *&current()
    {
        static QmlProblemLog *log = nullptr;
        return log;
    }

    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QmlProblemLog *log = current();
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        const bool fromQml = category == QLatin1String("qml") || category == QLatin1String("js")
                             || category.startsWith(QLatin1String("qt.qml"))
                             || category.startsWith(QLatin1String("qt.quick")) || message.contains(QLatin1String("qrc:"));
        if (log && type != QtDebugMsg && type != QtInfoMsg && fromQml)
            log->problems_.append(message);
        if (log && log->previous_)
            log->previous_(type, context, message);
    }

    QtMessageHandler previous_ = nullptr;
    QStringList problems_;
};

} // namespace orvek::testing
