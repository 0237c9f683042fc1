/*
 * Shows the cashier toasts and checks rights. requireRight() joins the two: a refusal goes through
 * the same repeat filter as other toasts.
 */
#include "sales/screens/billing/controllers/order_notices.h"

#include "core/messenger.h"
#include "core/session/missing_right.h"
#include "core/session/session.h"

namespace orvek {

OrderNotices::OrderNotices(Clock clock, Rights allows, CurrentSession session, std::function<void()> refusalSound)
    : clock_(std::move(clock)), allows_(std::move(allows)), session_(std::move(session)),
      refusalSound_(std::move(refusalSound))
{
}

void OrderNotices::toast(const QString &text)
{
    const QDateTime now = clock_();
    // Only the latest message is compared, so A, B, A shows three toasts. A repeat after 999 ms is
    // dropped, one after 1000 ms is shown.
    const bool repeated = lastMessage_ == text && lastShownAt_ && lastShownAt_->msecsTo(now) <= 999;
    if (repeated)
        return;
    // A dropped repeat never gets here, so it does not extend the quiet time.
    Messenger::instance().toast(text);
    lastMessage_ = text;
    lastShownAt_ = now;
}

bool OrderNotices::isAllowed(const QString &code) const
{
    if (allows_)
        return allows_(code);
    const Session *session = session_();
    return session && session->isAllowed(code);
}

bool OrderNotices::requireRight(const QString &code)
{
    if (isAllowed(code))
        return true;
    const Session *session = session_();
    refusalSound_();
    toast(session ? session->missingRight(code) : missingRightText(shownRightName(code, {})));
    return false;
}

} // namespace orvek
