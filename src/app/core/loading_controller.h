#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// A controller whose screen shows that it is busy while a read or a write runs.
// `isLoadingChanged` goes out only when the flag moves.
class LoadingController : public orvek::Controller
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    using Controller::Controller;

    bool isLoading() const { return isLoading_; }

signals:
    void isLoadingChanged();

protected:
    void setLoading(bool loading)
    {
        if (isLoading_ == loading)
            return;
        isLoading_ = loading;
        emit isLoadingChanged();
    }

private:
    bool isLoading_ = false;
};

} // namespace orvek
