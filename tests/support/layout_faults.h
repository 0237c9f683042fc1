#pragma once

// Header-only: needs Qt Quick, which the suites that include it link.
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace orvek::test {

// The Layout attached object of an item, if its view set any Layout property on it:
// Qt Quick Layouts keep it as a child object of the item.
inline const QObject *layoutAttachedTo(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        if (child->inherits("QQuickLayoutAttached"))
            return child;
    }
    return nullptr;
}

inline bool asksToFill(const QQuickItem *item, bool horizontally)
{
    const QObject *attached = layoutAttachedTo(item);
    return attached && attached->property(horizontally ? "fillWidth" : "fillHeight").toBool();
}

inline qreal marginsAlong(const QQuickItem *item, bool horizontally)
{
    const QObject *attached = layoutAttachedTo(item);
    return attached ? attached->property(horizontally ? "leftMargin" : "topMargin").toReal()
                          + attached->property(horizontally ? "rightMargin" : "bottomMargin").toReal()
                    : 0;
}

inline QString describeItem(const QQuickItem *item)
{
    const QQmlContext *context = qmlContext(item);
    return QString::fromLatin1(item->metaObject()->className()) + u'(' + item->objectName() + u')'
           + (context ? u'@' + context->baseUrl().fileName() : QString());
}

// The visible item of a row (or column) that asks for the room left over, if any.
inline const QQuickItem *itemAskingToFill(const QQuickItem *layout, bool horizontally)
{
    for (const QQuickItem *child : layout->childItems()) {
        if (child->isVisible() && asksToFill(child, horizontally))
            return child;
    }
    return nullptr;
}

// Rows and columns that leave room over although one of their items asks for it:
// - a row (or column) whose items do not take up its width: the item that asked
//   cannot grow. Most often that item is a layout nested in it, which is never
//   larger than its largest child that cannot grow: the row then spreads its
//   items over the room instead of giving it to the one that asked;
// - a row in a column (or a column in a row) narrower than it: a nested layout
//   does not fill its parent unless asked to, so the item that asked gets nothing.
// Each is named "Type(objectName)@file shown of room" with the item that asked.
inline QStringList layoutsLeavingRoomUnfilled(const QQuickItem *root)
{
    QStringList found;
    if (!root || !root->isVisible() || root->opacity() <= 0)
        return found;
    const bool row = root->inherits("QQuickRowLayout");
    if (row || root->inherits("QQuickColumnLayout")) {
        const qreal room = row ? root->width() : root->height();
        qreal used = 0;
        int shown = 0;
        for (const QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            used += (row ? child->width() : child->height()) + marginsAlong(child, row);
            ++shown;
            // A nested layout of the other direction, across this one.
            const bool across = child->inherits(row ? "QQuickColumnLayout" : "QQuickRowLayout");
            const qreal span = (row ? child->height() : child->width()) + marginsAlong(child, !row);
            const qreal crossRoom = row ? root->height() : root->width();
            if (const QQuickItem *asking = across ? itemAskingToFill(child, !row) : nullptr;
                asking && !asksToFill(child, !row) && span < crossRoom - 1.5)
                found.append(describeItem(child) + QStringLiteral(" %1 of %2 in ").arg(span).arg(crossRoom)
                             + describeItem(root) + QStringLiteral(", asked by ") + describeItem(asking));
        }
        used += root->property("spacing").toReal() * qMax(0, shown - 1);
        if (const QQuickItem *asking = itemAskingToFill(root, row); asking && used < room - 1.5)
            found.append(describeItem(root) + QStringLiteral(" %1 of %2, asked by ").arg(used).arg(room)
                         + describeItem(asking));
    }
    for (const QQuickItem *child : root->childItems())
        found.append(layoutsLeavingRoomUnfilled(child));
    return found;
}

// Texts drawn wider than the room they were given, spilling over what stands beside
// them: a label that neither elides nor wraps, squeezed by its row. Each is named
// "Type(objectName)@file 'text' drawn of room".
inline QStringList textsSpillingOver(const QQuickItem *root)
{
    QStringList found;
    if (!root || !root->isVisible() || root->opacity() <= 0)
        return found;
    // Text.ElideNone and Text.NoWrap, as the text item's enumerations number them.
    constexpr int kElideNone = 3;
    constexpr int kNoWrap = 0;
    if (root->inherits("QQuickText") && root->width() > 0 && !root->clip()
        && root->property("elide").toInt() == kElideNone && root->property("wrapMode").toInt() == kNoWrap) {
        const qreal drawn = root->property("contentWidth").toReal();
        if (drawn > root->width() + 1.5)
            found.append(describeItem(root) + QStringLiteral(" '%1' %2 of %3")
                                                  .arg(root->property("text").toString())
                                                  .arg(drawn)
                                                  .arg(root->width()));
    }
    for (const QQuickItem *child : root->childItems())
        found.append(textsSpillingOver(child));
    return found;
}

// Both faults of a page as laid out, as the journeys and the screens' tests look for them.
inline QStringList layoutFaults(const QQuickItem *root)
{
    return layoutsLeavingRoomUnfilled(root) + textsSpillingOver(root);
}

} // namespace orvek::test
