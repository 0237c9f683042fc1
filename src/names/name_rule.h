#pragma once

#include "names/name_kinds.h"

#include <cstddef>
#include <string>
#include <string_view>

// One rule for every name a store gives, held alike by the screens (before saving)
// and by the backend (whoever writes). Texts are UTF-8.
namespace orvek::names {

// The name as it is kept: without the spaces, format characters, fillers and
// control characters that show as nothing at either end (a variation selector
// that shapes the last visible character stays with it).
std::string trimmedName(std::string_view name);

// Nothing a reader could take for a name: no letter, digit, punctuation mark,
// sign or picture, only characters that show as nothing (spaces, fillers, format
// and control characters, unassigned or private code points), combining marks
// with no letter to sit on, or symbols that are pieces of a notation or stand
// for what is not in the text (a blank braille cell, a musical notehead, the
// object replacement character). Decided by the characters' Unicode properties.
bool isBlankName(std::string_view name);

// Characters as a reader counts them (code points), so an Arabic or accented
// name is held to the same figure as a plain one.
std::size_t characterCount(std::string_view name);

enum class NameFault { None, Blank, TooLong };

// What is wrong with the name once trimmed, for a thing of that kind.
NameFault nameFault(NameKind kind, std::string_view name);

// The same for two names a reader cannot tell apart: case folded, composed
// alike, without invisible characters inside and with one space between words.
// Names are unique per store by this key.
std::string comparisonKey(std::string_view name);

} // namespace orvek::names
