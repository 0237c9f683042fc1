/*
 * Works out the span and opening day of a date picker and converts days to and from ISO text for
 * the views. With today in 2025 and no limits, the span runs from 1 January 2020 to 1 January
 * 2026.
 */
#include "core/utils/date_picker_bounds.h"

namespace orvek {

QVariantMap DatePickerBounds::toVariant() const
{
    return {{QStringLiteral("first"), isoDay(first)},
            {QStringLiteral("last"), isoDay(last)},
            {QStringLiteral("initial"), isoDay(initial)}};
}

DatePickerBounds datePickerBounds(std::optional<QDate> current, std::optional<QDate> notBefore,
                                  std::optional<QDate> notAfter, const QDate &today)
{
    DatePickerBounds bounds;
    bounds.first = notBefore.value_or(QDate(today.year() - 5, 1, 1));
    bounds.last = notAfter.value_or(QDate(today.year() + 1, 1, 1));
    // std::clamp below requires its lower bound not to exceed the upper one.
    if (bounds.first > bounds.last)
        std::swap(bounds.first, bounds.last);
    bounds.initial = std::clamp(current.value_or(today), bounds.first, bounds.last);
    return bounds;
}

QString isoDay(const std::optional<QDate> &day)
{
    // An invalid date gives the same empty text as no date.
    return day && day->isValid() ? day->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::optional<QDate> dayOfIso(const QString &text)
{
    if (text.size() != 10)
        return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

} // namespace orvek
