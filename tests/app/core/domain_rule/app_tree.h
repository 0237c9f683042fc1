#pragma once

#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>

namespace orvek::test::domainrule {

// The client's sources as the build sees them: every header, source and QML file of src/app,
// and the include path of the app library in its order (src/app, src, the forwarding headers,
// the repository root).
struct AppTree
{
    QDir root;
    QDir src;
    QDir app;
    QStringList files; // relative to src/app, in the build's glob order
    // The build writes one forwarding header per bare header name, for the first header of
    // that name in glob order: `#include "foo.h"` reaches that file from anywhere.
    QHash<QString, QString> forwardedHeaders;

    static AppTree read(const QString &repositoryRoot);

    // The file of src/app an include names, as the compiler finds it (relative to src/app),
    // or nothing for a file elsewhere (Qt, the libraries beside src/app, the backend).
    QString resolveInclude(const QString &includingFile, const QString &named, bool quoted) const;
    QString textOf(const QString &appRelativeFile) const;
};

// A place where a file of src/app names another one of src/app.
struct DomainReference
{
    QString from;   // relative to src/app
    int line = 0;
    QString how;    // "includes", "uses", "finds"
    QString named;  // as an allowance names it: the include as written, or the type's name
    QString target; // relative to src/app
};

int lineAt(const QString &text, qsizetype offset);

} // namespace orvek::test::domainrule
