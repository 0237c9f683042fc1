#pragma once

#include "names/name_kinds.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The screens' side of the name rule (names/name_rule.h): what an editor sends,
// and what its name field says before saving, so that what a screen takes the
// backend never refuses.
namespace namecheck {

// The name as it is sent and kept: without what shows as nothing at either end.
QString kept(const QString &name);
// The translated reason the name cannot be saved ("" when it can).
QString problem(names::NameKind kind, const QString &name);
// The same with the editor's own words for a name left blank.
QString problem(names::NameKind kind, const QString &name, const QString &whenBlank);
// What the field shows under itself: characters used of those allowed ("12/60").
QString counter(names::NameKind kind, const QString &name);

} // namespace namecheck

// The same for views, which name the kind as text ("product", "tax", ...).
class NameRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit NameRules(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString counter(const QString &kind, const QString &name) const;
    Q_INVOKABLE QString problem(const QString &kind, const QString &name) const;
    Q_INVOKABLE bool isOver(const QString &kind, const QString &name) const;
};

} // namespace orvek
