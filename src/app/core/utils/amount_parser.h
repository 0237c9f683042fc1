#pragma once

#include <QString>
#include <optional>

namespace orvek {

// An amount typed by staff, read strictly in a locale: its own decimal and
// grouping separators, its own digits or ASCII digits, an optional leading minus
// and nothing else. Groups must sit where the locale puts them ("1,23,456.50" and
// "1,234.50" in en_IN, "1.234,50" in de_DE). Nothing for an empty text or a text
// that does not parse to its end.
std::optional<double> parseAmount(const QString &text, const QString &locale);

// The store's locale: the registered LocalisationController's, else the default
// store locale.
QString currentStoreLocale();

// The same in the store's locale (the registered LocalisationController's, else
// the default store locale).
std::optional<double> parseStoreAmount(const QString &text);

} // namespace orvek
