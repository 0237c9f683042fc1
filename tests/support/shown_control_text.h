#pragma once

// Header-only: needs Qt Quick, which the suites that include it link.
#include <QMetaObject>
#include <QMetaProperty>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvek::test {

// Qt Quick Controls draw a button's, tab's, menu item's or delegate's text through a
// label that reads "&" as a mnemonic mark: it hides the ampersand and underlines the
// next letter. That label still answers the full text for "text"; what it draws is the
// text of the plain Text item it is made of.
inline QString drawnTextOf(const QObject *label)
{
    for (const QMetaObject *meta = label->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), "QQuickText") == 0) {
            const int index = meta->indexOfProperty("text");
            return index < 0 ? QString() : meta->property(index).read(label).toString();
        }
    }
    return {};
}

// The text a control draws, or nothing when it draws its text through an item of its
// own (a plain Label in its contentItem shows every character as written).
inline std::optional<QString> shownControlText(const QQuickItem *control)
{
    const auto *content = control->property("contentItem").value<QQuickItem *>();
    if (!content)
        return std::nullopt;
    if (content->inherits("QQuickMnemonicLabel"))
        return drawnTextOf(content);
    const auto parts = content->findChildren<QObject *>();
    for (const QObject *child : parts) {
        if (child->inherits("QQuickMnemonicLabel"))
            return drawnTextOf(child);
    }
    return std::nullopt;
}

// The text a control's author meant to show. The application marks no mnemonics: a
// single "&" is an ampersand, and a run of them was escaped for the control (one more
// than meant, see AppTranslations::controlText).
inline QString meantControlText(const QString &text)
{
    QString meant;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'&') {
            meant.append(text[i++]);
            continue;
        }
        qsizetype run = 0;
        while (i < text.size() && text[i] == u'&') {
            ++run;
            ++i;
        }
        meant.append(QString(run > 1 ? run - 1 : 1, u'&'));
    }
    return meant;
}

// Every visible control under `root` whose drawn text differs from the text it was
// given, as "given -> drawn".
inline QStringList controlsMisdrawingText(const QQuickItem *root)
{
    QStringList wrong;
    if (!root || !root->isVisible())
        return wrong;
    if (root->inherits("QQuickAbstractButton")) {
        const QString given = root->property("text").toString();
        if (const auto shown = shownControlText(root); shown && *shown != meantControlText(given))
            wrong.append(given + QStringLiteral(" -> ") + *shown);
    }
    for (const QQuickItem *child : root->childItems())
        wrong.append(controlsMisdrawingText(child));
    return wrong;
}

} // namespace orvek::test
