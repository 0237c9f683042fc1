/*
 * Puts the name rules, which work on UTF-8 text, into what an editor sends and shows. The
 * namecheck functions take a typed kind; the NameRules methods take it as text, look it up and ask
 * the same rules, so a view and C++ code get the same answers. Nothing is kept between calls.
 */
#include "core/utils/name_check.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "names/name_rule.h"

namespace orvek {

namespace namecheck {

namespace {

std::string nameCheckUtf8(const QString &text) { return text.toStdString(); }

} // namespace

QString kept(const QString &name) { return QString::fromStdString(names::trimmedName(nameCheckUtf8(name))); }

QString problem(names::NameKind kind, const QString &name)
{
    switch (names::nameFault(kind, nameCheckUtf8(name))) {
    case names::NameFault::Blank: return trKey("name_blank");
    case names::NameFault::TooLong:
        // The limit shown is the one the rule gives for this kind, so the message follows it if it
        // changes.
        return trParams(QStringLiteral("name_too_long"),
                        {{QStringLiteral("max"), shownFigure(QString::number(names::longestName(kind)))}});
    case names::NameFault::None: break;
    }
    return {};
}

QString problem(names::NameKind kind, const QString &name, const QString &whenBlank)
{
    const QString found = problem(kind, name);
    // Only a blank name gets the caller's words; a name that is too long keeps its own message.
    // The fault is asked for again because the translated text does not tell which one it was.
    return found.isEmpty() || names::nameFault(kind, nameCheckUtf8(name)) != names::NameFault::Blank ? found : whenBlank;
}

QString counter(names::NameKind kind, const QString &name)
{
    // Counts the trimmed name, so whatever kept() drops does not show as used.
    const std::size_t used = names::characterCount(names::trimmedName(nameCheckUtf8(name)));
    return shownFigure(QStringLiteral("%1/%2").arg(used).arg(names::longestName(kind)));
}

} // namespace namecheck

namespace {

names::NameKind nameKindNamed(const QString &kind)
{
    for (const auto &bound : names::kNameBounds)
        if (kind == QLatin1String(bound.text))
            return bound.kind;
    // An unknown kind is logged and then judged by the Product rules, so the view still gets an
    // answer.
    qWarning("NameRules: no kind of name \"%s\"", qPrintable(kind));
    return names::NameKind::Product;
}

} // namespace

QString NameRules::counter(const QString &kind, const QString &name) const
{
    return namecheck::counter(nameKindNamed(kind), name);
}

QString NameRules::problem(const QString &kind, const QString &name) const
{
    return namecheck::problem(nameKindNamed(kind), name);
}

bool NameRules::isOver(const QString &kind, const QString &name) const
{
    return names::nameFault(nameKindNamed(kind), name.toStdString()) == names::NameFault::TooLong;
}

} // namespace orvek
