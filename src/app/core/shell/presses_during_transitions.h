#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// Qt's StackView swallows every press while a page comes in or goes out, so a back
// arrow tapped as a page appeared was lost, and a page that took long to build lost
// the taps made while it faded in. The route stack takes presses at all times: the
// Router keeps its own stack, so a navigation made during a transition is sound.
class PressesDuringTransitions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)
public:
    using QObject::QObject;

    QQuickItem *stack() const { return stack_; }
    void setStack(QQuickItem *stack);

signals:
    void stackChanged();

private slots:
    void letPressesThrough();

private:
    QPointer<QQuickItem> stack_;
    QMetaObject::Connection busyWatch_;
};

} // namespace orvek
