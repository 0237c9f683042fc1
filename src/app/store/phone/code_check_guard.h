#pragma once

#include <QString>

namespace orvek {

// One code check at a time, and a code that was checked and refused is not sent
// again: typing the sixth digit checks the code, and a Verify pressed after it must
// not spend another of the code's few attempts on the same digits. Typing another
// code, or having a new one sent, lets checks through again.
class CodeCheckGuard
{
public:
    bool admits(const QString &code) const { return !checking_ && code != refused_; }
    bool checking() const { return checking_; }
    void begin() { checking_ = true; }
    void end(const QString &code, bool accepted)
    {
        checking_ = false;
        refused_ = accepted ? QString() : code;
    }
    // A new code was sent: the last refusal no longer says anything.
    void newCode() { refused_.clear(); }

private:
    bool checking_ = false;
    QString refused_;
};

} // namespace orvek
