#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace orvek {

// The tax editor's field rules, apart from any screen.
namespace taxform {

// The complaint under "Tax Name", or empty when the name passes.
QString nameMessage(const QString &name);
// The complaint under "Tax Rate (%)", or empty when the rate passes. A rate that
// is no finite number ("nan", "1e999") is refused like a negative one; one above
// 100 % with a message of its own.
QString rateMessage(const QString &rateText);
// The rate a passing text stands for: an integer text as an integer
// (qlonglong), any other as a decimal (double); nothing when it does not pass.
std::optional<QVariant> parseRate(const QString &rateText);
// A stored rate as the editor shows it: the shortest decimal text, always with a
// fractional part (5 gives "5.0", 12.5 gives "12.5"); empty when absent.
QString rateFieldText(std::optional<double> rate);
// A rate as the list shows it: two decimals ("5.00"), "-" when absent.
QString rateListText(std::optional<double> rate);

} // namespace taxform
} // namespace orvek
