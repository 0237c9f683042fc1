#pragma once

// Whole JSON answers run to tens of MB (a catalogue of 100,000 products is about
// 47 MB). Filling a fresh buffer that large touches each of its memory pages for
// the first time, and on Linux every 4 KB page is a fault of its own; on virtual
// machines that costs far more than writing the bytes. Buffers grown here ask
// the kernel for 2 MB pages over them (transparent huge pages), which it grants
// where it can; elsewhere nothing changes.

#include <algorithm>
#include <cstddef>
#include <utility>

namespace orvek::text_buffer {

// Asks for large pages over the whole 2 MB blocks inside [data, data + size).
void adviseLargePages(void *data, std::size_t size);

// Gives `buffer` (a std::string or a QByteArray) room for at least `capacity`
// bytes, keeping its content. The new room is advised before the content is
// copied over, so no page of it is touched in small pages first.
template<class Buffer>
void reserve(Buffer &buffer, std::size_t capacity)
{
    if (capacity <= std::size_t(buffer.capacity()))
        return;
    Buffer grown;
    grown.reserve(decltype(buffer.capacity())(capacity));
    adviseLargePages(grown.data(), std::size_t(grown.capacity()));
    grown.append(buffer.data(), buffer.size());
    buffer = std::move(grown);
}

// Room for `extra` more bytes after the content, at least doubling the buffer
// when it must grow (so a buffer filled bit by bit is copied only a few times).
template<class Buffer>
void reserveAhead(Buffer &buffer, std::size_t extra)
{
    const std::size_t needed = std::size_t(buffer.size()) + extra;
    if (needed > std::size_t(buffer.capacity()))
        reserve(buffer, std::max(needed, 2 * std::size_t(buffer.capacity())));
}

} // namespace orvek::text_buffer
