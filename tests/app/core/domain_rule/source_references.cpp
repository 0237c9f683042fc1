/*
 * Finds references in source text with regular expressions, without running a compiler or a QML
 * parser. Includes are resolved through the tree, while QML names are looked up in tables built
 * beforehand from file names and class declarations. Comments in QML are blanked before matching,
 * and matches are reported by their line in the unchanged text. This works because blanking keeps
 * the length and the line breaks of the text.
 */
#include "source_references.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orvek::test::domainrule {

namespace {

// The QML text with its comments, and if asked its texts, turned to spaces: offsets and
// lines stay where they were.
QString qmlCodeOnly(const QString &qml, bool blankTexts)
{
    QString code = qml;
    qsizetype i = 0;
    const auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < code.size(); ++k) {
            if (code[k] != u'\n')
                code[k] = u' ';
        }
    };
    while (i < qml.size()) {
        const QChar c = qml[i];
        if (c == u'/' && i + 1 < qml.size() && (qml[i + 1] == u'/' || qml[i + 1] == u'*')) {
            const bool line = qml[i + 1] == u'/';
            qsizetype end = qml.indexOf(line ? QStringLiteral("\n") : QStringLiteral("*/"), i + 2);
            // A line comment ends before its line break and a block comment after its two closing
            // characters. One that is never closed runs to the end of the text.
            end = end < 0 ? qml.size() : (line ? end : end + 2);
            blank(i, end);
            i = end;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype end = i + 1;
            // A backslash steps over the next character too, so an escaped quote does not end the
            // text. If the text ends in a backslash, end can pass the size by one, which blank and
            // the outer loop both check for.
            while (end < qml.size() && qml[end] != c) {
                end += qml[end] == u'\\' ? 2 : 1;
            }
            if (blankTexts)
                blank(i + 1, end);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return code;
}

} // namespace

QList<DomainReference> includeReferences(const AppTree &tree, const QString &file, const QString &text)
{
    // moc puts a Q_MOC_INCLUDE into the generated source, which the library compiles.
    static const QRegularExpression includeLine(
        QStringLiteral(R"re(^[ \t]*(?:#\s*include\s*(?:"([^"]+)"|<([^>]+)>)|Q_MOC_INCLUDE\s*\(\s*(?:"([^"]+)"|<([^>]+)>)\s*\)))re"),
        QRegularExpression::MultilineOption);
    QList<DomainReference> references;
    // Spaces and tabs alone may stand before the directive in the pattern, not line breaks, so a
    // match begins on the line it is reported for.
    for (auto match = includeLine.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const bool quoted = found.hasCaptured(1) || found.hasCaptured(3);
        QString named;
        // The groups are the quoted and angled forms of #include, then the same two of
        // Q_MOC_INCLUDE. One of them is filled in a match, and 1 and 3 are the quoted ones.
        for (int group = 1; group <= 4 && named.isEmpty(); ++group)
            named = found.captured(group);
        const QString target = tree.resolveInclude(file, named, quoted);
        if (!target.isEmpty())
            references << DomainReference{file, lineAt(text, found.capturedStart()), QStringLiteral("includes"), named, target};
    }
    return references;
}

QmlNames readQmlNames(const AppTree &tree)
{
    // A name counts as a class when a colon or brace follows, so the forward declaration "class
    // Foo;" is passed over, and the lookbehind leaves out "enum class Foo {".
    static const QRegularExpression classOrElement(
        QStringLiteral(R"re((?<!enum )\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*[:{]|\bQML_NAMED_ELEMENT\s*\(\s*(\w+)\s*\)|\bQML_ELEMENT\b)re"));
    QmlNames names;
    for (const QString &file : tree.files) {
        if (file.endsWith(QStringLiteral(".qml"))) {
            names.types.insert(QFileInfo(file).completeBaseName(), file);
            continue;
        }
        if (!file.endsWith(QStringLiteral(".h")))
            continue;
        // QML_ELEMENT carries no name of its own, so it takes the class last seen above it.
        // Starting empty for each header keeps a class of the previous file from being used.
        QString currentClass;
        for (auto match = classOrElement.globalMatch(tree.textOf(file)); match.hasNext();) {
            const auto found = match.next();
            if (found.hasCaptured(1)) {
                currentClass = found.captured(1);
                names.classes.insert(currentClass, file);
            } else if (found.hasCaptured(2)) {
                names.types.insert(found.captured(2), file);
            } else if (!currentClass.isEmpty()) {
                names.types.insert(currentClass, file);
            }
        }
    }
    return names;
}

QList<DomainReference> qmlReferences(const QmlNames &names, const QString &file, const QString &text)
{
    // A type name stands alone: after a dot it is a member or an enum key of something else.
    static const QRegularExpression typeName(QStringLiteral(R"re((?<![\w.])[A-Z]\w*)re"));
    QList<DomainReference> references;
    // Texts are blanked as well, so "HighPanel" inside a string is not taken for a use of the
    // type.
    const QString code = qmlCodeOnly(text, true);
    const QString ownName = QFileInfo(file).completeBaseName();
    for (auto match = typeName.globalMatch(code); match.hasNext();) {
        const auto found = match.next();
        const QString name = found.captured();
        // Names of Qt types, such as Item, are not in the table and drop out here. So does a file
        // that names itself.
        if (name != ownName && names.types.contains(name))
            references << DomainReference{file, lineAt(text, found.capturedStart()), QStringLiteral("uses"), name,
                                          names.types.value(name)};
    }
    // Registry.find takes a C++ class name, so it is looked up among the classes and not the QML
    // types. A name without a known header has no target, hence no domain to compare, and is
    // skipped.
    for (DomainReference found : qmlRegistryFinds(file, text)) {
        if (!names.classes.contains(found.named))
            continue;
        found.target = names.classes.value(found.named);
        references << found;
    }
    return references;
}

QList<DomainReference> qmlRegistryFinds(const QString &file, const QString &text)
{
    static const QRegularExpression registryFind(
        QStringLiteral(R"re(\bRegistry\s*\.\s*find\s*\(\s*["']([^"']+)["']\s*\))re"));
    // Texts must stay readable here, unlike in the type scan, because the wanted name is inside
    // one.
    QList<DomainReference> finds;
    for (auto match = registryFind.globalMatch(qmlCodeOnly(text, false)); match.hasNext();) {
        const auto found = match.next();
        // The last section after "::" is kept: "orvek::HighController" gives HighController, and a
        // name without a namespace stays whole.
        finds << DomainReference{file, lineAt(text, found.capturedStart()), QStringLiteral("finds"),
                                 found.captured(1).section(QStringLiteral("::"), -1), QString()};
    }
    return finds;
}

} // namespace orvek::test::domainrule
