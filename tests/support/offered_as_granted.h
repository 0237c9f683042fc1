#pragma once

// Whether a screen offers an action as the member's role allows: with the right,
// every item of the action is shown and may be pressed; without it, every one is
// shown greyed and a note on screen names the right it needs.
#include <QList>
#include <QQuickItem>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>

namespace orvek::test {

// `items` are the action's items, `notes` the screen's notes on missing rights and
// `reason` the missing right in words (the session's `missingRight`).
inline testing::AssertionResult offeredAsGranted(const QList<QQuickItem *> &items, const QList<QQuickItem *> &notes,
                                                 const QString &reason, bool granted)
{
    const auto visible = [](QQuickItem *item) { return item->isVisible(); };
    const auto enabled = [](QQuickItem *item) { return item->isEnabled(); };
    if (items.isEmpty() || !std::all_of(items.cbegin(), items.cend(), visible))
        return testing::AssertionFailure() << "the action is not on screen";
    if (granted)
        return std::all_of(items.cbegin(), items.cend(), enabled)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "the action is greyed though the role grants it";
    if (std::any_of(items.cbegin(), items.cend(), enabled))
        return testing::AssertionFailure() << "the action may be pressed without \"" << reason.toStdString() << "\"";
    const bool said = std::any_of(notes.cbegin(), notes.cend(), [&reason](QQuickItem *note) {
        return note->isVisible() && note->property("text").toString().contains(reason);
    });
    return said ? testing::AssertionSuccess()
                : testing::AssertionFailure() << "no note on screen says \"" << reason.toStdString() << "\"";
}

} // namespace orvek::test
