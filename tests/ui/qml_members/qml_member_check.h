#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct QMetaObject;

namespace orvek::test {

// The C++ meta-object of a type QML names (a property's type, or a class name handed to
// Registry.find); null for a type the check cannot see into (QML's own, or unknown).
using CppTypeLookup = std::function<const QMetaObject *(const QString &typeName)>;

// Reads one QML file as a person reviewing it would and names every place where it
// reaches an object of a C++ type through a property of that type and uses a member
// the type does not have: a read (`controller.x`, `controller?.x`), a call, a write to
// a property that cannot be written, a Connections handler for a signal the target does
// not send, or a member looked up by a computed name (`controller[name]`), which no
// reader can check. Members of members are followed through CONSTANT object properties
// (the controllers' parts). Each problem reads "file:line: what".
QStringList unresolvedQmlMembers(const QString &file, const QString &qml, const CppTypeLookup &lookup);

} // namespace orvek::test
