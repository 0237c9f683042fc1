#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

class QQuickItem;
class QQuickWindow;

namespace orvek::journey {

class XInput;
class InputCount;

// A step of a journey that could not be taken: the journey stops there, and the fixture
// records what the window showed.
class StepFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What a user has of the application: the window, what it shows, the mouse and the
// keyboard. Controls are found by objectName, or by the text they show; every press is a
// real input event at the control's place in the window, so a control that is hidden,
// covered, disabled or off the window is not pressed. Each step waits for what it needs
// (the page to stop moving, the control to show) up to a bound that only a failure
// reaches, and throws StepFailed past it.
class Screen
{
public:
    Screen();
    ~Screen();

    // Opens the X server's mouse and keyboard; false with the reason when there are none.
    bool openInput(QString &error);
    void setWindow(QQuickWindow *window);
    QQuickWindow *window() const { return m_window; }

    // The shown, enabled control of that objectName (the first, depth first); waits for it.
    QQuickItem *control(const QString &objectName);
    // Whether a control of that objectName is shown now.
    bool shows(const QString &objectName) const;

    // A mouse click at the middle of the control, scrolled into the window first.
    void click(const QString &objectName);
    void click(QQuickItem *item);
    // A click where the last click was, on whatever stands there now: the second half
    // of a person's double press, which lands on the page the first one opened.
    void clickAgain();
    // The pointer rests over the middle of the control (scrolled into the window first),
    // as a person's does to read its tooltip.
    void hover(const QString &objectName);
    // Clicks the shown item whose text is exactly this (a menu entry, a list row, a tab),
    // among the items of the named control when `within` names one.
    void clickText(const QString &text, const QString &within = {});
    // Clicks a field (the named control, or the first text field in it), selects what it
    // holds and types the text as keystrokes.
    void type(const QString &objectName, const QString &text);
    // Keystrokes to whatever has the keyboard.
    void typeKeys(const QString &text);
    // A key by its X name ("Return", "Escape", "BackSpace"), with Control held when asked.
    void pressKey(const char *name, bool withControl = false);

    // Turns the mouse wheel over the named list, towards its end, until the condition
    // holds (a row a list makes only as it scrolls near shows up); fails at the list's end.
    void scrollUntil(const QString &listName, const std::function<bool()> &condition, const QString &what);

    // Waits until some shown item shows this text (as a whole or, with `part`, within).
    void waitForText(const QString &text, bool part = false);
    bool showsText(const QString &text, bool part = false) const;
    // Waits until the condition holds; `what` names it in the failure.
    void waitUntil(const std::function<bool()> &condition, const QString &what);
    // Every text shown now, top to bottom.
    QStringList shownTexts() const;

    // Lets queued work run and the window draw, and waits for pages to stop moving.
    void settle();
    bool standsStill() const;
    // The top page's route, as the router names it.
    QString route() const;

    // Rows and columns seen, before a press, leaving room unfilled that one of their
    // items asked for, and texts spilling over their room (support/layout_faults.h),
    // each named once.
    const QStringList &layoutFaults() const { return m_layoutFaults; }

    // A picture of the window, into the folder the journeys' pictures go to.
    QString saveScreenshot(const QString &name) const;

    static std::chrono::milliseconds stepTimeout();

private:
    QQuickItem *findShown(const QString &objectName) const;
    QQuickItem *findText(const QString &text, bool part, QQuickItem *within, bool withFields) const;
    QQuickItem *coveringPopup(QQuickItem *item, QPointF at) const;
    void scrollIntoView(QQuickItem *item);
    bool onWindow(QQuickItem *item) const;
    bool middleOnWindow(QQuickItem *item) const;
    QRectF shownRect(QQuickItem *item) const;
    bool reachableByScrolling(QQuickItem *item) const;
    bool hitReaches(QQuickItem *item) const;

    // Adds the page's lasting layout faults to those seen (layoutFaults()).
    void noteLayoutFaults();

    // Waits until the window has taken `count` more input events of that kind than `before`.
    void waitForInput(int kind, int before, int count, const QString &what);

    QQuickWindow *m_window = nullptr;
    std::unique_ptr<XInput> m_input;
    std::unique_ptr<InputCount> m_count;
    QStringList m_layoutFaults;
    QPoint m_lastClick; // on the screen
};

} // namespace orvek::journey
