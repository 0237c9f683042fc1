/*
 * Lists the headers, sources and QML files below src/app and finds which of them an include line
 * means, by probing the file system. A tree is read once, and resolving an include or fetching a
 * text then works from its folders and its table of forwarded names. Paths leave here relative to
 * src/app, since the first part of such a path decides the domain.
 */
#include "app_tree.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace orvek::test::domainrule {

AppTree AppTree::read(const QString &repositoryRoot)
{
    AppTree tree;
    tree.root = QDir(repositoryRoot);
    tree.src = QDir(tree.root.filePath(QStringLiteral("src")));
    tree.app = QDir(tree.src.filePath(QStringLiteral("app")));
    QStringList absolute;
    QDirIterator it(tree.app.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        absolute << it.next();
    // CMake's glob answers paths in byte order; the first header of a name is forwarded.
    std::sort(absolute.begin(), absolute.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    // The list is sorted by now, so the contains check keeps the first header: of a/x.h and b/x.h,
    // x.h forwards to a/x.h.
    for (const QString &path : absolute) {
        const QString relative = tree.app.relativeFilePath(path);
        tree.files << relative;
        if (relative.endsWith(QStringLiteral(".h")) && !tree.forwardedHeaders.contains(QFileInfo(path).fileName()))
            tree.forwardedHeaders.insert(QFileInfo(path).fileName(), relative);
    }
    return tree;
}

QString AppTree::resolveInclude(const QString &includingFile, const QString &named, bool quoted) const
{
    QStringList candidates;
    if (quoted)
        candidates << QFileInfo(app.filePath(includingFile)).dir().filePath(named);
    candidates << app.filePath(named) << src.filePath(named);
    QString found;
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile()) {
            found = QDir::cleanPath(candidate);
            break;
        }
    }
    // The keys are bare file names, so a name with a folder in it, such as low/x.h, finds nothing
    // here.
    if (found.isEmpty() && forwardedHeaders.contains(named))
        return forwardedHeaders.value(named);
    if (found.isEmpty() && QFileInfo(root.filePath(named)).isFile())
        found = QDir::cleanPath(root.filePath(named));
    // A file found outside src/app gets a path that begins with "..", and is answered with an
    // empty string like a file not found at all.
    const QString relative = app.relativeFilePath(found);
    return found.isEmpty() || relative.startsWith(QStringLiteral("..")) ? QString() : relative;
}

QString AppTree::textOf(const QString &appRelativeFile) const
{
    QFile file(app.filePath(appRelativeFile));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int lineAt(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(u'\n')) + 1;
}

} // namespace orvek::test::domainrule
