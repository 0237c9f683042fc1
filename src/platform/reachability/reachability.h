#pragma once

#include <QUrl>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace orvek {

// Whether the backend the application talks to answers at all. Any HTTP answer counts
// (even an error status): something is there. No answer within the time limit, a
// refused connection or a name that does not resolve count as not reachable. It never
// fails.
class Reachability
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{3000};

    static QCoro::Task<bool> probe(QUrl url, std::chrono::milliseconds timeout = defaultTimeout);
};

} // namespace orvek
