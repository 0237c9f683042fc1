/*
 * Searches QML source text for members that the C++ types behind it do not have, without loading
 * the QML. A check first blanks comments and strings, then collects the file's ids and the names
 * that stand for a known C++ type. With these it follows the member chains and the handlers of
 * Connections blocks through the types' meta-objects, and notes what does not resolve. It goes on
 * to a further object only through CONSTANT properties; a chain that does not start at a typed
 * name is passed over in silence. The blanked text keeps its length, so an offset in it also gives
 * the line in the source.
 */
#include "ui/qml_members/qml_member_check.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>

namespace orvek::test {
namespace {

// The file with its comments and the insides of its string literals blanked out, every
// line break kept: what is left is code, and offsets still give line numbers. Template
// literals keep their ${...} parts, which are code.
QString qmlCodeOnly(const QString &qml)
{
    QString code = qml;
    enum class State { code, lineComment, blockComment, quoted, templated };
    State state = State::code;
    QChar quote;
    QList<int> templateBraces; // brace depth at each ${ still open
    int braces = 0;
    // Characters are replaced one for one and line breaks stay, which keeps offsets and line
    // numbers valid.
    const auto blank = [&code](qsizetype i) {
        if (code[i] != u'\n')
            code[i] = u' ';
    };
    // A backslash and what it escapes, inside a literal.
    const auto blankEscape = [&](qsizetype &i) {
        // Steps over the escaped character as well, so that the \" in "a\"b" does not end the
        // literal.
        blank(i);
        if (i + 1 < code.size())
            blank(++i);
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        switch (state) {
        case State::code:
            if (c == u'/' && next == u'/') {
                state = State::lineComment;
                // The second slash is blanked by the comment state on the next turn.
                blank(i);
            } else if (c == u'/' && next == u'*') {
                state = State::blockComment;
                blank(i);
            } else if (c == u'"' || c == u'\'') {
                state = State::quoted;
                quote = c;
            } else if (c == u'`') {
                state = State::templated;
            } else if (c == u'{') {
                ++braces;
            } else if (c == u'}') {
                // Tells the brace that ends a ${ from one inside it. In `${ {a: 1}.a }` at depth
                // 0, the ${ stores 0 and the inner { raises the depth to 1; the first } finds 1,
                // not 0, and lowers it, and the second finds 0 and returns to the template.
                if (!templateBraces.isEmpty() && templateBraces.last() == braces) {
                    templateBraces.removeLast();
                    state = State::templated;
                } else {
                    --braces;
                }
            }
            break;
        case State::lineComment:
            if (c == u'\n')
                state = State::code;
            else
                blank(i);
            break;
        case State::blockComment:
            if (c == u'*' && next == u'/') {
                blank(i);
                blank(i + 1);
                ++i;
                state = State::code;
            } else {
                blank(i);
            }
            break;
        case State::quoted:
            if (c == u'\\') {
                blankEscape(i);
            } else if (c == quote || c == u'\n') {
                // A plain string cannot run over a line break, so a quote left open blanks no
                // further than its own line. The quotes themselves stay in the code.
                state = State::code;
            } else {
                blank(i);
            }
            break;
        case State::templated:
            if (c == u'\\') {
                blankEscape(i);
            } else if (c == u'`') {
                state = State::code;
            } else if (c == u'$' && next == u'{') {
                // The brace of the ${ is stepped over and not counted, so the depth stored here is
                // the one its closing brace will meet.
                templateBraces.append(braces);
                ++i;
                state = State::code;
            } else {
                blank(i);
            }
            break;
        }
    }
    return code;
}

int lineAt(const QString &code, qsizetype offset)
{
    return int(QStringView(code).left(offset).count(u'\n')) + 1;
}

// The identifiers of a chain as written, "view.controller?.keypad" -> view, controller, keypad.
QStringList chainNames(const QString &chain)
{
    // Takes "." and "?." alike, with spaces or line breaks around them, so a chain written over
    // several lines splits the same way.
    static const QRegularExpression separator(QStringLiteral("\\s*\\??\\.\\s*"));
    return chain.split(separator, Qt::SkipEmptyParts);
}

// What QML gives every object besides its meta-object's members.
bool isQmlObjectMethod(const QString &name)
{
    return name == u"destroy" || name == u"toString";
}

bool hasMethod(const QMetaObject *meta, const QString &name, bool signalOnly = false)
{
    const QByteArray wanted = name.toUtf8();
    // The count includes inherited methods. Only the name is compared, so any overload will do.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == wanted && (!signalOnly || method.methodType() == QMetaMethod::Signal))
            return true;
    }
    return false;
}

bool hasEnumKey(const QMetaObject *meta, const QString &name)
{
    const QByteArray key = name.toUtf8();
    for (int i = 0; i < meta->enumeratorCount(); ++i) {
        bool found = false;
        // keyToValue answers -1 for an unknown key, which may also be a real value, so the flag
        // decides. The name of the enum itself is accepted too.
        meta->enumerator(i).keyToValue(key.constData(), &found);
        if (found || meta->enumerator(i).name() == key)
            return true;
    }
    return false;
}

// The object a CONSTANT property always holds: a part of its owner, whose type is known.
const QMetaObject *constantPartType(const QMetaProperty &property)
{
    // A property that may change could hold an object of another type later, and a value such as a
    // string has no members to check here. Null tells the caller to stop following the chain.
    if (!property.isConstant() || !(property.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return property.metaType().metaObject();
}

// Checks one file: the constructor gathers the names, and run uses them to fill the list of
// problems. The lookup is kept by reference and has to outlive the object.
class FileCheck
{
public:
    FileCheck(const QString &file, const QString &qml, const CppTypeLookup &lookup)
        : file_(file), code_(qmlCodeOnly(qml)), lookup_(lookup)
    {
        readIds();
        // Gets the raw text, because the class name in a Registry.find call is a string, which
        // code_ has blanked.
        readTypedNames(qml);
    }

    QStringList run()
    {
        checkChains();
        checkConnections();
        return problems_;
    }

private:
    void readIds()
    {
        // An "id:" key in an object literal matches as well; an id matters only where a typed name
        // follows it in a chain.
        static const QRegularExpression idLine(QStringLiteral("\\bid\\s*:\\s*([A-Za-z_]\\w*)"));
        for (auto it = idLine.globalMatch(code_); it.hasNext();)
            ids_.insert(it.next().captured(1));
    }

    // Which names stand for an object of a known C++ type in this file. A name declared
    // once with a C++ type and again otherwise is left out: which one a use means is
    // not for a pattern to guess.
    void readTypedNames(const QString &qml)
    {
        // Views that find a controller by its class name: the raw text, where the name still is.
        static const QRegularExpression found(QStringLiteral(
            "\\bproperty\\s+[\\w.]+\\s+([A-Za-z_]\\w*)\\s*:\\s*Registry\\.find\\(\\s*\"(?:orvek::)?(\\w+)\"\\s*\\)"));
        // From `property var controller: Registry.find("orvek::PrinterController")` this keeps
        // controller with PrinterController; the namespace is dropped before the lookup.
        QHash<QString, QString> registryNames;
        for (auto it = found.globalMatch(qml); it.hasNext();) {
            const auto match = it.next();
            registryNames.insert(match.captured(1), match.captured(2));
        }
        static const QRegularExpression declared(
            QStringLiteral("\\bproperty\\s+([A-Za-z_][\\w.]*)\\s+([A-Za-z_]\\w*)"));
        QSet<QString> otherwise;
        for (auto it = declared.globalMatch(code_); it.hasNext();) {
            const auto match = it.next();
            const QString type = match.captured(1), name = match.captured(2);
            // The declared type is asked first; the class name from the registry helps only when
            // that type is unknown to the lookup, as with var.
            const QMetaObject *meta = lookup_(type);
            if (!meta && registryNames.contains(name))
                meta = lookup_(registryNames.value(name));
            if (!meta) {
                otherwise.insert(name);
            } else if (typed_.contains(name) && typed_.value(name) != meta) {
                // Two declarations with the same type are fine; two different C++ types make the
                // name ambiguous.
                otherwise.insert(name);
            } else {
                typed_.insert(name, meta);
            }
        }
        // Removed after all declarations are read, so it makes no difference whether the typed or
        // the other one comes first.
        for (const QString &name : otherwise)
            typed_.remove(name);
    }

    // Where a chain's members start, and the type they start on; -1 when the chain does
    // not begin at a typed name (`controller.x`, or `view.controller.x` through an id).
    qsizetype membersStart(const QStringList &names, const QMetaObject *&meta) const
    {
        if (typed_.contains(names[0])) {
            meta = typed_.value(names[0]);
            return 1;
        }
        // A Connections target may be a single name, so the size is tested before the second name
        // is read.
        if (names.size() > 1 && ids_.contains(names[0]) && typed_.contains(names[1])) {
            meta = typed_.value(names[1]);
            return 2;
        }
        return -1;
    }

    void note(qsizetype offset, const QString &what)
    {
        // The offset has to be one into the whole file, since the line is counted from its start.
        problems_.append(QStringLiteral("%1:%2: %3").arg(file_).arg(lineAt(code_, offset)).arg(what));
    }

    void checkChains()
    {
        // The lookbehind keeps a match from starting inside a name or after a dot, so a.b.c is
        // found once, from a, and a member of a call's result is not mistaken for a typed name.
        static const QRegularExpression chainPattern(
            QStringLiteral("(?<![\\w$.])[A-Za-z_$][\\w$]*(?:\\s*\\??\\.\\s*[A-Za-z_$][\\w$]*)+"));
        // A single "=" is a write; "==" and "===" are comparisons.
        static const QRegularExpression written(QStringLiteral("^\\s*=(?!=)"));
        static const QRegularExpression subscripted(QStringLiteral("^\\s*(?:\\?\\.)?\\s*\\["));
        for (auto it = chainPattern.globalMatch(code_); it.hasNext();) {
            const auto match = it.next();
            const QStringList names = chainNames(match.captured());
            const QMetaObject *meta = nullptr;
            const qsizetype start = membersStart(names, meta);
            if (start < 0)
                continue;
            // Eight characters behind the chain are enough to look for an "=" or a "[" after a
            // little space.
            const QString after = code_.mid(match.capturedEnd(), 8);
            const bool isWrite = written.match(after).hasMatch();
            const bool isSubscript = subscripted.match(after).hasMatch();
            QString reached = names.mid(0, start).join(u'.');
            // Each step asks the type reached so far for the next name. For controller.part.size,
            // part is looked up on the controller's type and size on the part's; if part is not a
            // CONSTANT object, meta becomes null and size is not judged.
            for (qsizetype i = start; meta && i < names.size(); ++i) {
                const QString &name = names[i];
                reached += u'.' + name;
                const bool last = i == names.size() - 1;
                const int index = meta->indexOfProperty(name.toUtf8().constData());
                if (index >= 0) {
                    const QMetaProperty property = meta->property(index);
                    // Only the last member is the one written; those before it are merely read on
                    // the way.
                    if (last && isWrite && !property.isWritable())
                        note(match.capturedStart(), reached + QStringLiteral(" is written, but ") +
                                                        QString::fromLatin1(meta->className()) +
                                                        QStringLiteral(" cannot write it"));
                    meta = constantPartType(property);
                    // A name computed at run time cannot be checked here, so the subscript itself
                    // is reported. An index into a list property leaves meta null and passes.
                    if (last && isSubscript && meta)
                        note(match.capturedStart(), reached + QStringLiteral("[...]: a member looked up by a computed name"));
                    continue;
                }
                if (!hasMethod(meta, name) && !hasEnumKey(meta, name) && !isQmlObjectMethod(name))
                    note(match.capturedStart(), reached + QStringLiteral(": ") + QString::fromLatin1(meta->className()) +
                                                    QStringLiteral(" has no member ") + name);
                break; // a method's own members (connect, ...) are QML's
            }
            // The chain was only the way to the object, as in view.controller[name], so the loop
            // above had no member to look at.
            if (names.size() == start && isSubscript)
                note(match.capturedStart(), match.captured() + QStringLiteral("[...]: a member looked up by a computed name"));
        }
        // A typed name alone before a subscript: `controller[name]`.
        for (auto it = typed_.cbegin(); it != typed_.cend(); ++it) {
            const QRegularExpression alone(QStringLiteral("(?<![\\w$.])") + QRegularExpression::escape(it.key()) +
                                           QStringLiteral("\\s*(?:\\?\\.)?\\s*\\["));
            for (auto found = alone.globalMatch(code_); found.hasNext();)
                note(found.next().capturedStart(), it.key() + QStringLiteral("[...]: a member looked up by a computed name"));
        }
    }

    // The object a chain holds when each member is a CONSTANT part; null otherwise.
    const QMetaObject *objectOf(const QStringList &names) const
    {
        const QMetaObject *meta = nullptr;
        const qsizetype start = membersStart(names, meta);
        if (start < 0)
            return nullptr;
        // Stricter than the walk in checkChains: a method or a property that can change gives
        // null, and the caller then leaves the block unchecked. A target that is just a typed name
        // skips the loop and gives its type.
        for (qsizetype i = start; meta && i < names.size(); ++i) {
            const int index = meta->indexOfProperty(names[i].toUtf8().constData());
            meta = index >= 0 ? constantPartType(meta->property(index)) : nullptr;
        }
        return meta;
    }

    qsizetype blockEnd(qsizetype open) const
    {
        // Expects the offset of an opening brace. Braces in strings and comments are blanked,
        // while both ends of a ${...} remain, so the pairs balance; if the block is never closed,
        // the end of the code is returned.
        int depth = 0;
        for (qsizetype i = open; i < code_.size(); ++i) {
            if (code_[i] == u'{')
                ++depth;
            else if (code_[i] == u'}' && --depth == 0)
                return i;
        }
        return code_.size();
    }

    void checkConnections()
    {
        static const QRegularExpression block(QStringLiteral("\\bConnections\\s*\\{"));
        static const QRegularExpression target(QStringLiteral(
            "\\btarget\\s*:\\s*([A-Za-z_$][\\w$]*(?:\\s*\\??\\.\\s*[A-Za-z_$][\\w$]*)*)"));
        static const QRegularExpression handler(QStringLiteral("\\bfunction\\s+on([A-Z]\\w*)\\s*\\("));
        for (auto it = block.globalMatch(code_); it.hasNext();) {
            const auto match = it.next();
            // The match ends just behind the opening brace, so one back is the brace itself.
            const qsizetype open = match.capturedEnd() - 1;
            const QString body = code_.mid(open, blockEnd(open) - open);
            const auto targetMatch = target.match(body);
            // Without a target written as a chain of names there is no type to compare the
            // handlers with.
            if (!targetMatch.hasMatch())
                continue;
            const QMetaObject *meta = objectOf(chainNames(targetMatch.captured(1)));
            if (!meta)
                continue;
            for (auto handlers = handler.globalMatch(body); handlers.hasNext();) {
                const auto found = handlers.next();
                QString signal = found.captured(1);
                // onPrintersChanged stands for the signal printersChanged; the pattern has made
                // sure that the first letter was a capital.
                signal[0] = signal[0].toLower();
                // Asks for signals only, since a slot or invokable of that name could not trigger
                // the handler.
                if (!hasMethod(meta, signal, true))
                    note(open + found.capturedStart(), QStringLiteral("on") + found.captured(1) + QStringLiteral(": ") +
                                                           QString::fromLatin1(meta->className()) +
                                                           QStringLiteral(" sends no signal ") + signal);
            }
        }
    }

    QString file_;
    QString code_;
    const CppTypeLookup &lookup_;
    QSet<QString> ids_;
    QHash<QString, const QMetaObject *> typed_;
    QStringList problems_;
};

} // namespace

QStringList unresolvedQmlMembers(const QString &file, const QString &qml, const CppTypeLookup &lookup)
{
    // The temporary lives until run has returned, so its reference to the lookup stays valid. An
    // empty list means that nothing unresolved was found.
    return FileCheck(file, qml, lookup).run();
}

} // namespace orvek::test
