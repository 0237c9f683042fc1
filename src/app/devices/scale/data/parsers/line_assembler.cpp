/*
 * Buffers text and cuts it at line feeds; addText hands on the finished lines and then at most one
 * overflow report, and close hands on what is left.
 */
#include "devices/scale/data/parsers/line_assembler.h"

#include <QStringList>

namespace orvek {

LineAssembler::LineAssembler(LineCallback onLine, OverflowCallback onOverflow)
    : onLine_(std::move(onLine)), onOverflow_(std::move(onOverflow))
{
}

void LineAssembler::addText(const QString &text)
{
    buffer_ += text;
    bool overflowed = false;
    auto cap = [&](qsizetype from, qsizetype to) {
        // Moving the start forward drops the oldest characters: a line from 0 to 5000 is kept from
        // 904 on.
        if (to - from <= kMaxBuffered)
            return from;
        overflowed = overflowed || !overflowReported_;
        overflowReported_ = true;
        return to - kMaxBuffered;
    };
    // The lines are taken out before any is handed on, so a callback that closes
    // the assembler finds it in order.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end = buffer_.indexOf(u'\n'); end >= 0; end = buffer_.indexOf(u'\n', start)) {
        const qsizetype from = cap(start, end);
        QString line = buffer_.mid(from, end - from);
        line.remove(u'\r');
        lines.append(line);
        overflowReported_ = false;
        start = end + 1;
    }
    buffer_.remove(0, cap(start, buffer_.size()));

    for (const QString &line : std::as_const(lines))
        onLine_(line);
    if (overflowed && onOverflow_)
        onOverflow_();
}

void LineAssembler::close()
{
    const QString rest = buffer_.trimmed();
    // Emptied before the callback runs, so a callback that calls back in does not meet the same
    // rest again.
    buffer_.clear();
    overflowReported_ = false;
    if (!rest.isEmpty())
        onLine_(rest);
}

} // namespace orvek
