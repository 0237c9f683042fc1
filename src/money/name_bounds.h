#pragma once

#include <cstddef>
#include <string_view>

// The longest names a store may give, shared by the screens that refuse a longer
// one under their field and the backend that refuses it over REST, so that what
// one side takes the other never refuses. A store name heads every receipt and a
// category name sits on a till tile: both must fit where they are printed and shown.
namespace orvek::namebounds {

inline constexpr std::size_t kLongestStoreName = 100;
inline constexpr std::size_t kLongestCategoryName = 50;

// Characters as a reader counts them (Unicode code points of UTF-8 text), so an
// accented or Arabic name is held to the same figure as a plain one.
constexpr std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char byte : utf8)
        if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U)
            ++count;
    return count;
}

} // namespace orvek::namebounds
