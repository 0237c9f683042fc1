#pragma once

#include <QString>

namespace orvek {

// What a phone field's number amounts to. Every phone field asks this one check;
// each decides for itself whether it may stay empty and how its messages read.
enum class PhoneVerdict {
    Missing,   // nothing but blanks
    Malformed, // not a phone number
    Fine
};

// The number is checked with the dial code in front of it, as typed (a field without
// a dial code of its own passes an empty one): 9 to 16 characters of an optional "+",
// an optional "(", 1 to 4 digits, an optional ")", then digits, blanks, hyphens, dots
// or slashes.
PhoneVerdict checkPhone(const QString &dialCode, const QString &number);

} // namespace orvek
