#pragma once

#include <QString>

namespace orvek {

// One code check at a time, and a code is checked once, whatever the answer: typing
// the sixth digit checks the code, and a Verify pressed after it must neither spend
// another of the code's few attempts on digits refused nor check again a code the
// backend has taken (and spent), which it would refuse over a change already made.
// Typing another code, or having a new one sent, lets checks through again.
class CodeCheckGuard
{
public:
    bool admits(const QString &code) const { return !checking_ && code != checked_; }
    bool checking() const { return checking_; }
    void begin() { checking_ = true; }
    void end(const QString &code)
    {
        checking_ = false;
        checked_ = code;
    }
    // A new code was sent: the last check no longer says anything.
    void newCode() { checked_.clear(); }

private:
    bool checking_ = false;
    QString checked_;
};

} // namespace orvek
