#pragma once

#include "backend/http/query_items.h"
#include "json/ordered_json.h"

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace orvek::backend {

// A request as the backend's services see it: decoded path, query and body.
struct HttpRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path;      // encoded path, e.g. "/rest/v1/stores"
    QueryItems query;  // decoded, in order (see decodeQuery)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString peer; // the caller's address, as the socket saw it

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
    const QueryItems &queryItems() const { return query; }
    std::string queryValue(std::string_view key) const { return backend::queryValue(query, key); }
};

// What a lane answers: every request that may write, reads only, or PIN
// sign-ins (whose slow hashing must hold up neither of the others): those of
// terminals that keep a device token of the phone apart from everybody
// else's, so that no number of strangers holds up a known terminal.
enum class LaneKind { Writes, Reads, StrangerSignIns, KnownTerminalSignIns };

struct HttpResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Set when the answer comes later, after work outside the request (an outbound
    // call): the server calls it once, on its own thread, with the function that
    // sends the answer, and serves other requests meanwhile.
    std::function<void(std::function<void(HttpResponse)> send)> later;

    static HttpResponse json(int status, const nlohmann::ordered_json &value,
                             QByteArray contentType = "application/json; charset=utf-8")
    {
        HttpResponse r;
        r.status = status;
        r.setHeader("Content-Type", contentType);
        r.body = QByteArray::fromStdString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        return r;
    }
    // JSON already written as text.
    static HttpResponse jsonText(int status, QByteArray text,
                                 QByteArray contentType = "application/json; charset=utf-8")
    {
        HttpResponse r;
        r.status = status;
        r.setHeader("Content-Type", contentType);
        r.body = std::move(text);
        return r;
    }
    static HttpResponse empty(int status)
    {
        HttpResponse r;
        r.status = status;
        return r;
    }
    void setHeader(const QByteArray &name, const QByteArray &value)
    {
        for (auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
                h.second = value;
                return;
            }
        headers.append({name, value});
    }
};

// Where a request goes, and on a lane that callers share (the sign-ins), whose
// turn it takes: the caller (a stranger's address, a known terminal's token)
// and the group it belongs to (the address again, the token's member).
struct LanePlace
{
    LaneKind kind = LaneKind::Writes;
    QString caller;
    QString group;
};

// How many requests of a kind may wait or run at once: per caller, per group
// and on the lane as a whole (http/fair_turns.h); 0 bounds nothing.
struct TurnBounds
{
    int perCaller = 0;
    int perGroup = 0;
    int whole = 0;
};

// A kind's bounds and the answer given at once to a request over them, with
// the seconds it is told to wait.
struct LaneBounds
{
    TurnBounds turns;
    std::function<HttpResponse(std::int64_t retryAfter)> refusal;
};

} // namespace orvek::backend
