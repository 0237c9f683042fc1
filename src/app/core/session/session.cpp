/*
 * Keeps the signed-in member as a child object of its backend client, so finding the session is a
 * search among the client's direct children. Opening closes the earlier session first, then hands
 * the new one to the registry. The rights in details_ are the source of granted_ and names_, which
 * must be rebuilt whenever that list changes. The free functions at the end read one field through
 * Session::of.
 */
#include "core/session/session.h"

#include "core/registry.h"
#include "core/session/missing_right.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

Session::Session(BackendClient &client, SessionDetails details) : QObject(&client), client_(&client), details_(std::move(details))
{
    indexRights();
}

void Session::indexRights()
{
    // Cleared first, so a right since withdrawn does not linger.
    granted_.clear();
    names_.clear();
    for (const Permission &right : details_.rights) {
        if (!right.code || right.code->isEmpty())
            continue;
        // A right without an answer counts as not allowed. Its name is still indexed below,
        // because missingRight has to name rights the role lacks.
        if (right.allowed.value_or(false))
            granted_.insert(*right.code);
        if (right.name && !right.name->isEmpty())
            names_.insert(*right.code, *right.name);
    }
}

Session &Session::open(BackendClient &client, SessionDetails details)
{
    // Must come before the new session is made, or close would find that one too and end it.
    close(client);
    auto *session = new Session(client, std::move(details));
    ControllerRegistry::instance().handOut(session);
    return *session;
}

Session *Session::of(const BackendClient &client)
{
    return client.findChild<Session *>(QString(), Qt::FindDirectChildrenOnly);
}

void Session::close(BackendClient &client)
{
    // Out of the client at once, so nothing finds it again; deleted once the
    // calls running under it have returned to the event loop.
    ControllerRegistry &registry = ControllerRegistry::instance();
    for (Session *ended : client.findChildren<Session *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The registry may hold another client's session, which must stay.
        if (registry.session() == ended)
            registry.handOut(nullptr);
        ended->setParent(nullptr);
        ended->deleteLater();
    }
}

BackendClient *Session::client() const
{
    return client_.data();
}

void Session::setRegion(StoreRegion region)
{
    if (region_ == region)
        return;
    region_ = std::move(region);
    emit regionChanged();
}

void Session::setRights(QString roleId, QList<Permission> rights)
{
    if (details_.roleId == roleId && details_.rights == rights)
        return;
    details_.roleId = std::move(roleId);
    details_.rights = std::move(rights);
    // Indexed before the signal, so a listener asking isAllowed gets the new answer.
    indexRights();
    emit rightsChanged();
}

void Session::noteRefusal()
{
    emit rightsRefused();
}

QVariantMap Session::flags() const
{
    QVariantMap map;
    // Only codes in the catalogue get an entry: for an owner, isAllowed also passes a code that is
    // absent here.
    for (const Permission &right : details_.rights)
        if (right.code && !right.code->isEmpty())
            map.insert(*right.code, isAllowed(*right.code));
    return map;
}

bool Session::isAllowed(const QString &code) const
{
    return details_.owner || granted_.contains(code);
}

QString Session::missingRight(const QString &code) const
{
    return missingRightText(shownRightName(code, names_.value(code)));
}

namespace {

std::optional<QString> sessionField(const BackendClient &client, const QString &(Session::*field)() const)
{
    const Session *session = Session::of(client);
    if (!session)
        return std::nullopt;
    // The field is copied into the optional, so the answer outlives the session.
    return (session->*field)();
}

} // namespace

std::optional<QString> sessionStoreId(const BackendClient &client)
{
    return sessionField(client, &Session::storeId);
}

std::optional<QString> sessionMemberId(const BackendClient &client)
{
    return sessionField(client, &Session::memberId);
}

std::optional<QString> sessionUserId(const BackendClient &client)
{
    return sessionField(client, &Session::userId);
}

} // namespace orvek
