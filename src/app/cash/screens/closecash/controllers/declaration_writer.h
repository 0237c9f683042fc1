#pragma once

#include "json/ordered_json_fwd.h"
#include "json/ordered_json.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// Writes the saved declaration of a store to the secure store one write at a
// time, in the order the writes were issued: while one is under way, the latest
// request waits (earlier waiting ones are dropped, since each names the whole
// record), so the last one issued decides what stays. It lives as long as the
// application, so a save issued just before the screen closes still lands.
class DeclarationWriter : public QObject
{
    Q_OBJECT
public:
    static DeclarationWriter &instance();

    void save(QString storeId, nlohmann::ordered_json record);
    void clear(QString storeId);
    bool isIdle() const { return !running_ && !pending_; }

signals:
    void idle();

private:
    DeclarationWriter() = default;

    struct Write
    {
        QString storeId;
        std::optional<nlohmann::ordered_json> record; // none: clear
    };
    void issue(Write write);
    QCoro::Task<> drain();

    std::optional<Write> pending_;
    bool running_ = false;
};

} // namespace orvek
