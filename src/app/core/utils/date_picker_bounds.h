#pragma once

#include <QDate>
#include <QVariantMap>
#include <optional>

namespace orvek {

// The days a date picker offers and the day it opens on.
struct DatePickerBounds
{
    QDate first;
    QDate last;
    QDate initial;

    // {"first", "last", "initial"} as "yyyy-MM-dd", for views.
    QVariantMap toVariant() const;
};

// From 1 January five years back to 1 January of next year, narrowed to start no
// earlier than `notBefore` and end no later than `notAfter` (the other field of a
// range), the two swapped should they cross; it opens on `current` (today when
// none) moved into that span.
DatePickerBounds datePickerBounds(std::optional<QDate> current, std::optional<QDate> notBefore,
                                  std::optional<QDate> notAfter, const QDate &today);

// "yyyy-MM-dd" of a day; empty for none.
QString isoDay(const std::optional<QDate> &day);
// A "yyyy-MM-dd" text as a day; nothing for any other text.
std::optional<QDate> dayOfIso(const QString &text);

} // namespace orvek
