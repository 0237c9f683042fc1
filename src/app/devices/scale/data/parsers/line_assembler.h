#pragma once

#include <QString>
#include <functional>

namespace orvek {

// Cuts received text into lines at each line feed; carriage returns are dropped
// from the lines. Text without a line feed waits for the next call. A line keeps
// at most its newest kMaxBuffered characters (a scale that never ends its lines
// must not fill the memory); the overflow callback hears of a cut once until a
// line ends within the limit again.
class LineAssembler
{
public:
    static constexpr qsizetype kMaxBuffered = 4096;

    using LineCallback = std::function<void(const QString &line)>;
    using OverflowCallback = std::function<void()>;

    explicit LineAssembler(LineCallback onLine, OverflowCallback onOverflow = {});

    void addText(const QString &text);
    // The rest, trimmed, as a last line when not empty.
    void close();

    const QString &buffered() const { return buffer_; }

private:
    LineCallback onLine_;
    OverflowCallback onOverflow_;
    QString buffer_;
    bool overflowReported_ = false;
};

} // namespace orvek
