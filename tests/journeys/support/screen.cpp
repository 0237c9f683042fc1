#include "journeys/support/screen.h"

#include "journeys/support/x_input.h"

#include "core/router.h"
#include "support/layout_faults.h"
#include "support/settle_window.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace orvek::journey {

namespace {

// Visible, not faded out, and not turned off: what a user can see of an item.
bool seen(const QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    for (const QQuickItem *up = item; up; up = up->parentItem())
        if (up->opacity() <= 0.01)
            return false;
    return true;
}

QString shownText(const QQuickItem *item)
{
    const QVariant text = item->property("text");
    return text.typeId() == QMetaType::QString ? text.toString() : QString();
}

template <typename Visit>
void eachSeenItem(QQuickItem *item, const Visit &visit)
{
    if (!seen(item))
        return;
    visit(item);
    auto children = item->childItems();
    // What stands on top comes last in the list and is met first.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() > b->z(); });
    for (QQuickItem *child : children)
        eachSeenItem(child, visit);
}

QQuickItem *innermostFlickable(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->inherits("QQuickFlickable"))
            return up;
    return nullptr;
}

// The list a swipe view slides its pages in.
bool isSwipePages(const QQuickItem *flickable)
{
    return flickable->parentItem() && flickable->parentItem()->inherits("QQuickSwipeView");
}

bool isTextField(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QString nameOf(const QQuickItem *item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                        : item->objectName();
}

// A nameless item is told by its own class and the nearest named item around it: "a
// QQuickRectangle" alone does not say which screen's cover took the click.
QString describe(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString text = nameOf(item) + QStringLiteral(" %1x%2 at (%3,%4)")
                                      .arg(item->width()).arg(item->height())
                                      .arg(item->mapToScene(QPointF()).x()).arg(item->mapToScene(QPointF()).y());
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            return text + QStringLiteral(" in ") + up->objectName();
    }
    return text;
}

} // namespace

// Counts the input events the application's windows take, so that a step knows when what it
// sent through the X server has arrived (the server delivers it on its own time). Every window
// counts: a platform dialog (the file chooser) is a window of its own. An event is counted
// where it enters, at its window, not again at each item or widget it travels to.
class InputCount : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyRelease:
            ++taken[event->type()];
            break;
        default:
            break;
        }
        return false;
    }
    int of(int kind) const { return taken.value(kind); }

    QHash<int, int> taken;
};

Screen::Screen() : m_input(std::make_unique<XInput>()), m_count(std::make_unique<InputCount>()) {}

Screen::~Screen()
{
    if (qApp)
        qApp->removeEventFilter(m_count.get());
}

bool Screen::openInput(QString &error)
{
    return m_input->open(error);
}

void Screen::setWindow(QQuickWindow *window)
{
    m_window = window;
    qApp->removeEventFilter(m_count.get());
    if (m_window)
        qApp->installEventFilter(m_count.get());
}

void Screen::waitForInput(int kind, int before, int count, const QString &what)
{
    waitUntil([&] { return m_count->of(kind) >= before + count; }, what);
}

std::chrono::milliseconds Screen::stepTimeout()
{
    if (const int seconds = qEnvironmentVariableIntValue("ORVEK_JOURNEY_STEP_SECONDS"); seconds > 0)
        return std::chrono::seconds(seconds);
#if defined(__SANITIZE_ADDRESS__)
    return std::chrono::seconds(120); // the sanitizer build runs several times slower
#else
    return std::chrono::seconds(40);
#endif
}

void Screen::waitUntil(const std::function<bool()> &condition, const QString &what)
{
    if (!QTest::qWaitFor(condition, int(stepTimeout().count())))
        throw StepFailed(("never came: " + what).toStdString());
}

bool Screen::standsStill() const
{
    // No page pushed or popped, no popup (dialog, sheet, menu) opening or closing: a control
    // is where a click will land, and the page takes input (a moving stack ignores it).
    bool moving = false;
    eachSeenItem(m_window->contentItem(), [&moving](QQuickItem *item) {
        if (item->inherits("QQuickStackView") && item->property("busy").toBool())
            moving = true;
        // A page view between two pages (sliding to the one asked for) stands still only
        // once a page fills it.
        if (item->inherits("QQuickSwipeView")) {
            const auto *pages = qvariant_cast<QQuickItem *>(item->property("contentItem"));
            if (pages && pages->width() > 0) {
                const qreal offset = std::fmod(pages->property("contentX").toReal() - pages->property("originX").toReal(),
                                               pages->width());
                if (std::abs(offset) > 0.5 && pages->width() - std::abs(offset) > 0.5)
                    moving = true;
            }
        }
        for (QObject *child : item->children())
            if (child->inherits("QQuickPopup") && child->property("visible").toBool()
                && !child->property("opened").toBool())
                moving = true;
    });
    return !moving;
}

void Screen::settle()
{
    waitUntil([this] { return standsStill(); }, QStringLiteral("the pages and popups to stop moving"));
    test::settleWindow(*m_window);
}

QString Screen::route() const
{
    return Router::instance().currentPath();
}

QRectF Screen::shownRect(QQuickItem *item) const
{
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // Clipped by every clipping parent (a list shows only its viewport).
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    return rect & QRectF(QPointF(0, 0), m_window->size());
}

bool Screen::onWindow(QQuickItem *item) const
{
    const QRectF rect = shownRect(item);
    return rect.width() >= 1 && rect.height() >= 1;
}

namespace {

enum class Hit { Reached, Blocked, Missed };

// A click's way down from `node`, topmost first, the way the window hands it out: the
// item, or an item standing over its list that takes clicks (a bar over a scrolled page).
// What shares the list with the item (a tile's own mouse area over its label) scrolls
// with it and is what the click is meant for; popups and the overlay's toasts are the
// covering check's.
Hit hitFrom(QQuickItem *node, QQuickItem *item, QQuickItem *list, QPointF scenePoint)
{
    if (!node->isVisible())
        return Hit::Missed;
    if (node == item)
        return Hit::Reached;
    if (node->inherits("QQuickOverlay") && !node->isAncestorOf(item))
        return Hit::Missed;
    const QPointF local = node->mapFromScene(scenePoint);
    const bool inside = node->contains(local);
    if (node->clip() && !inside)
        return Hit::Missed;
    auto children = node->childItems();
    std::reverse(children.begin(), children.end());
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() > b->z(); });
    for (QQuickItem *child : children)
        if (const Hit hit = hitFrom(child, item, list, scenePoint); hit != Hit::Missed)
            return hit;
    if (inside && node->acceptedMouseButtons() != Qt::NoButton && !node->isAncestorOf(item)
        && !list->isAncestorOf(node))
        return Hit::Blocked;
    return Hit::Missed;
}

} // namespace

bool Screen::hitReaches(QQuickItem *item) const
{
    QQuickItem *list = innermostFlickable(item);
    if (!list)
        return true; // nothing to scroll it from under anything
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return hitFrom(m_window->contentItem(), item, list, middle) != Hit::Blocked;
}

bool Screen::reachableByScrolling(QQuickItem *item) const
{
    // In a list the window shows some of, or in a list inside such a list; the pages of
    // a swipe view are not scrolled to.
    for (QQuickItem *flickable = innermostFlickable(item); flickable && !isSwipePages(flickable);
         flickable = innermostFlickable(flickable))
        if (onWindow(flickable))
            return true;
    return false;
}

QQuickItem *Screen::findShown(const QString &objectName) const
{
    // One on the window first; else one in a list or page that scrolls it into view.
    QQuickItem *onScreen = nullptr;
    QQuickItem *scrollable = nullptr;
    eachSeenItem(m_window->contentItem(), [&](QQuickItem *item) {
        if (onScreen || item->objectName() != objectName)
            return;
        if (onWindow(item))
            onScreen = item;
        else if (!scrollable && reachableByScrolling(item))
            scrollable = item;
    });
    return onScreen ? onScreen : scrollable;
}

QQuickItem *Screen::findText(const QString &text, bool part, QQuickItem *within, bool withFields) const
{
    QQuickItem *onScreen = nullptr;
    QQuickItem *scrollable = nullptr;
    eachSeenItem(within ? within : m_window->contentItem(), [&](QQuickItem *item) {
        if (onScreen || (!withFields && isTextField(item)))
            return;
        const QString shown = shownText(item);
        if (shown.isEmpty() || !(part ? shown.contains(text) : shown == text))
            return;
        if (onWindow(item))
            onScreen = item;
        else if (!scrollable && reachableByScrolling(item))
            scrollable = item;
    });
    return onScreen ? onScreen : scrollable;
}

bool Screen::shows(const QString &objectName) const
{
    QQuickItem *item = findShown(objectName);
    return item && onWindow(item);
}

QQuickItem *Screen::control(const QString &objectName)
{
    QQuickItem *found = nullptr;
    waitUntil(
        [&] {
            found = findShown(objectName);
            return found && found->isEnabled() && standsStill();
        },
        QStringLiteral("the control \"%1\" shown and enabled").arg(objectName));
    return found;
}

bool Screen::middleOnWindow(QQuickItem *item) const
{
    // Where a click lands: the whole item in the part of the window its lists show, or
    // the middle of one larger than that part.
    const QRectF whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRectF rect(QPointF(0, 0), m_window->size());
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    if (whole.height() <= rect.height() && whole.width() <= rect.width())
        return rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(whole);
    return rect.contains(whole.center());
}

void Screen::scrollIntoView(QQuickItem *item)
{
    // A list inside a scrolled page (a row of tiles in a menu) comes into view first.
    if (QQuickItem *flickable = innermostFlickable(item); flickable && innermostFlickable(flickable)
        && !isSwipePages(innermostFlickable(flickable)) && !middleOnWindow(flickable))
        scrollIntoView(flickable);
    for (int turn = 0; turn < 60 && !(middleOnWindow(item) && hitReaches(item)); ++turn) {
        QQuickItem *flickable = innermostFlickable(item);
        if (!flickable || !onWindow(flickable))
            break;
        // A turn of the mouse wheel over the list, towards the item.
        // Towards the item: one past the middle of the part of the list the window shows
        // (off it, or under a bar at its top) comes by scrolling on.
        const QRectF whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const bool sideways = flickable->property("contentHeight").toReal() <= flickable->height()
            && flickable->property("contentWidth").toReal() > flickable->width();
        // Over the part of the list the window shows: a list wider or taller than its
        // clipping parent has its middle elsewhere.
        const QPointF at = shownRect(flickable).center();
        const bool onward = sideways ? whole.center().x() >= at.x() : whole.center().y() >= at.y();
        const QPointF before(flickable->property("contentX").toReal(), flickable->property("contentY").toReal());
        const int wheels = m_count->of(QEvent::Wheel);
        m_input->wheel(m_window->mapToGlobal(at.toPoint()), onward, sideways);
        waitForInput(QEvent::Wheel, wheels, 1, QStringLiteral("the wheel turn"));
        waitUntil([flickable] { return !flickable->property("moving").toBool(); },
                  QStringLiteral("a list to stop scrolling"));
        test::settleWindow(*m_window);
        const QPointF after(flickable->property("contentX").toReal(), flickable->property("contentY").toReal());
        if (qEnvironmentVariableIsSet("ORVEK_JOURNEY_TRACE"))
            qInfo().noquote() << "wheel on" << describe(flickable) << at << "moved" << before << "to" << after;
        if (after == before)
            break; // at the end of the list
    }
    if (!middleOnWindow(item))
        throw StepFailed(("off the window, cannot be reached: " + describe(item)).toStdString());
}

void Screen::scrollUntil(const QString &listName, const std::function<bool()> &condition, const QString &what)
{
    QQuickItem *list = control(listName);
    while (!condition()) {
        const QPointF at = shownRect(list).center();
        const QPointF before(list->property("contentX").toReal(), list->property("contentY").toReal());
        const int wheels = m_count->of(QEvent::Wheel);
        m_input->wheel(m_window->mapToGlobal(at.toPoint()), true, false);
        waitForInput(QEvent::Wheel, wheels, 1, QStringLiteral("the wheel turn"));
        waitUntil([list] { return !list->property("moving").toBool(); }, QStringLiteral("a list to stop scrolling"));
        test::settleWindow(*m_window);
        const QPointF after(list->property("contentX").toReal(), list->property("contentY").toReal());
        if (after == before && !condition())
            throw StepFailed(("at the end of " + listName + " without " + what).toStdString());
    }
}

namespace {
// Popups and the dimming of modal ones (an empty layer) take the clicks over them. What else
// the application puts on the overlay, a column of toasts, is shown over the page, not pressed.
bool passesClicksThrough(const QQuickItem *layer)
{
    return !layer->inherits("QQuickPopupItem") && !layer->childItems().isEmpty();
}
} // namespace

QQuickItem *Screen::coveringPopup(QQuickItem *item, QPointF at) const
{
    // A popup (or a modal one's dimming) over the point takes the click, unless the item is in it.
    for (QQuickItem *layer : m_window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        // Topmost first: higher z, then later among equals.
        QList<QQuickItem *> layers = layer->childItems();
        std::reverse(layers.begin(), layers.end());
        std::stable_sort(layers.begin(), layers.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() > b->z(); });
        for (QQuickItem *cover : layers) {
            if (!seen(cover) || !cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height())).contains(at))
                continue;
            if (passesClicksThrough(cover))
                continue;
            return cover->isAncestorOf(item) || cover == item ? nullptr : cover;
        }
    }
    return nullptr;
}

void Screen::noteLayoutFaults()
{
    // A page still being laid out (a text just changed, its row not measured again yet)
    // shows passing faults: only those that outlast a settling page count.
    QStringList faults = test::layoutFaults(m_window->contentItem());
    if (!faults.isEmpty()) {
        QTest::qWaitFor(
            [&] {
                faults = test::layoutFaults(m_window->contentItem());
                return faults.isEmpty();
            },
            int(stepTimeout().count() / 20));
    }
    for (const QString &fault : std::as_const(faults)) {
        if (!m_layoutFaults.contains(fault))
            m_layoutFaults.append(fault);
    }
}

void Screen::click(QQuickItem *item)
{
    // Looked at as the user sees the page, before pressing on it.
    noteLayoutFaults();
    scrollIntoView(item);
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (QQuickItem *cover = coveringPopup(item, middle))
        throw StepFailed(("covered by " + describe(cover) + ", cannot press " + describe(item)).toStdString());
    // The click may close the page the item stands on: what is said of it is taken before.
    const QString what = describe(item);
    const int releases = m_count->of(QEvent::MouseButtonRelease);
    m_lastClick = m_window->mapToGlobal(middle.toPoint());
    m_input->click(m_lastClick);
    waitForInput(QEvent::MouseButtonRelease, releases, 1, QStringLiteral("the click on ") + what);
    if (qEnvironmentVariableIsSet("ORVEK_JOURNEY_TRACE")) {
        qInfo().noquote() << "clicked" << what << middle << "route" << Router::instance().currentPath();
        eachSeenItem(m_window->contentItem(), [&](QQuickItem *at) {
            const QRectF r = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
            if (r.contains(middle) && (at->acceptedMouseButtons() != Qt::NoButton || at->inherits("QQuickPopupItem") || at->inherits("QQuickStackView")))
                qInfo().noquote() << "  under" << at->metaObject()->className() << at->objectName() << r << "z" << at->z() << "enabled" << at->isEnabled() << "busy" << at->property("busy");
        });
    }
    settle();
}

void Screen::click(const QString &objectName)
{
    click(control(objectName));
}

void Screen::clickAgain()
{
    const int releases = m_count->of(QEvent::MouseButtonRelease);
    m_input->click(m_lastClick);
    waitForInput(QEvent::MouseButtonRelease, releases, 1, QStringLiteral("the second click of a double press"));
    settle();
}

void Screen::hover(const QString &objectName)
{
    QQuickItem *item = control(objectName);
    noteLayoutFaults();
    scrollIntoView(item);
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    if (QQuickItem *cover = coveringPopup(item, middle))
        throw StepFailed(("covered by " + describe(cover) + ", cannot point at " + describe(item)).toStdString());
    const int moves = m_count->of(QEvent::MouseMove);
    m_input->move(m_window->mapToGlobal(middle.toPoint()));
    waitForInput(QEvent::MouseMove, moves, 1, QStringLiteral("the pointer over ") + describe(item));
    settle();
}

void Screen::clickText(const QString &text, const QString &within)
{
    QQuickItem *area = within.isEmpty() ? nullptr : control(within);
    QQuickItem *found = nullptr;
    waitUntil(
        [&] {
            found = findText(text, false, area, false); // what was typed is not a thing to press
            return found != nullptr && standsStill();
        },
        QStringLiteral("something showing \"%1\"").arg(text));
    click(found);
}

void Screen::type(const QString &objectName, const QString &text)
{
    QQuickItem *field = control(objectName);
    if (!isTextField(field)) {
        QQuickItem *input = nullptr;
        eachSeenItem(field, [&input](QQuickItem *item) {
            if (!input && isTextField(item))
                input = item;
        });
        if (!input)
            throw StepFailed(("no text field in " + objectName).toStdString());
        field = input;
    }
    click(field);
    waitUntil([field] { return field->hasActiveFocus(); },
              QStringLiteral("the keyboard on \"%1\"").arg(objectName));
    // Whatever the field held goes: select it all, then type over it.
    const int releases = m_count->of(QEvent::KeyRelease);
    waitForInput(QEvent::KeyRelease, releases, m_input->press("a", true), QStringLiteral("select all"));
    typeKeys(text);
}

void Screen::typeKeys(const QString &text)
{
    const int releases = m_count->of(QEvent::KeyRelease);
    int keys = 0;
    for (const QChar c : text) {
        const int pressed = m_input->type(c);
        if (pressed == 0)
            throw StepFailed(QStringLiteral("no key types \"%1\"").arg(c).toStdString());
        keys += pressed;
    }
    waitForInput(QEvent::KeyRelease, releases, keys, QStringLiteral("the keys of \"%1\"").arg(text));
    settle();
}

void Screen::pressKey(const char *name, bool withControl)
{
    const int releases = m_count->of(QEvent::KeyRelease);
    const int pressed = m_input->press(name, withControl);
    if (pressed == 0)
        throw StepFailed(std::string("no key ") + name);
    waitForInput(QEvent::KeyRelease, releases, pressed, QStringLiteral("the key ") + QString::fromLatin1(name));
    settle();
}

bool Screen::showsText(const QString &text, bool part) const
{
    QQuickItem *item = findText(text, part, nullptr, true);
    return item && onWindow(item);
}

void Screen::waitForText(const QString &text, bool part)
{
    waitUntil([&] { return findText(text, part, nullptr, true) != nullptr; }, QStringLiteral("the text \"%1\"").arg(text));
}

QStringList Screen::shownTexts() const
{
    QList<std::pair<QPointF, QString>> found;
    eachSeenItem(m_window->contentItem(), [&](QQuickItem *item) {
        const QString text = shownText(item);
        if (!text.isEmpty() && onWindow(item))
            found.append({item->mapToScene(QPointF(0, 0)), text});
    });
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList texts;
    for (const auto &entry : found)
        texts.append(entry.second);
    texts.removeDuplicates();
    return texts;
}

QString Screen::saveScreenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("ORVEK_JOURNEY_SHOTS", QDir::current().filePath(QStringLiteral("journey-shots")));
    QDir().mkpath(folder);
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString path = QDir(folder).filePath(file + QStringLiteral(".png"));
    m_window->grabWindow().save(path);
    return path;
}

} // namespace orvek::journey
