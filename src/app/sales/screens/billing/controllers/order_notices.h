#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace orvek {

class Session;

// What the order tells the cashier: the one toast path of the sales screen, and
// the signed-in member's rights, each refusal naming the permission that is
// missing (the backend holds the same line). QML never reads it.
class OrderNotices
{
public:
    using Clock = std::function<QDateTime()>;
    using Rights = std::function<bool(const QString &code)>;
    using CurrentSession = std::function<const Session *()>;

    // Without rights of its own, the screen's session answers (none: nothing is
    // allowed). The refusal sound plays before a refusal is shown.
    OrderNotices(Clock clock, Rights allows, CurrentSession session, std::function<void()> refusalSound);

    // Shows the text, unless the same text was shown within the last 1000 ms.
    void toast(const QString &text);

    bool isAllowed(const QString &code) const;
    // False, with the refusal sound and a toast naming the permission, when the
    // member's role lacks it.
    bool requireRight(const QString &code);
    // Whether the rights are the screen's session's, which a sign-in replaces.
    bool followsSessionRights() const { return !allows_; }

private:
    Clock clock_;
    Rights allows_;
    CurrentSession session_;
    std::function<void()> refusalSound_;
    std::optional<QString> lastMessage_;
    std::optional<QDateTime> lastShownAt_;
};

} // namespace orvek
