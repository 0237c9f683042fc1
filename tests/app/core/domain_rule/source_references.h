#pragma once

#include "app_tree.h"

#include <QHash>
#include <QList>

namespace orvek::test::domainrule {

// Every #include, either spelling, and Q_MOC_INCLUDE of a C++ file of src/app that reaches
// another file of src/app.
QList<DomainReference> includeReferences(const AppTree &tree, const QString &file, const QString &text);

// The names QML reaches the client's types by: a QML file by its file name, a C++ class by
// its QML element name, and every class by its own name for Registry.find.
struct QmlNames
{
    QHash<QString, QString> types;   // QML type name -> defining file
    QHash<QString, QString> classes; // C++ class name -> header
};

QmlNames readQmlNames(const AppTree &tree);

// Every type a QML file names outside comments and texts, and every Registry.find("Name").
QList<DomainReference> qmlReferences(const QmlNames &names, const QString &file, const QString &text);

// Every Registry.find("Name") of a QML file outside comments, whether the class exists or
// not; `named` is the class name without its namespace, and the target is left empty.
QList<DomainReference> qmlRegistryFinds(const QString &file, const QString &text);

} // namespace orvek::test::domainrule
