/*
 * Balances the payment lines of a checkout against the amount due. Lines come in through
 * toggleMethod or addPaidLines, and changes to amounts, points or the due end in settleCashChange,
 * which writes the change into the first cash line's collected values. Points are limited by the
 * customer's balance and by what the other lines leave open, in whole units. validate lists what
 * is still empty, and paymentsJson works the change out again from the lines and takes it off the
 * cash paid.
 */
#include "sales/screens/billing/models/payment_ledger.h"

#include "json/ordered_json.h"
#include "money/money_json.h"

#include <QUrl>
#include <algorithm>

namespace orvek {

namespace {

// One point pays one whole unit of money.
qint64 ledgerWholeUnits(Money amount) { return amount.cents() / 100; }

} // namespace

// Brings just the change up to date; a points line keeps its points until fitPointsLine or
// setPointsToUse runs.
void PaymentLedger::setAmountDue(Money due)
{
    due_ = due;
    settleCashChange();
}

void PaymentLedger::settleCashChange()
{
    // Due 8.00 and given 10.00 make 2.00; an underpayment counts as no change, not as a negative
    // one.
    const Money change = max(Money(), given() - due_);
    bool changeGiven = false;
    for (auto &line : lines_) {
        if (!line.isCash())
            continue;
        const bool handsBack = !changeGiven;
        changeGiven = true;
        // Later cash lines are set back to 0, so the change is not shown twice. The key is
        // overwritten where it exists and not added, as a line may collect no such value.
        if (line.metaData && line.metaData->contains("change_amount"))
            (*line.metaData)["change_amount"] = handsBack ? moneyJson(change) : Json(0.0);
    }
}

void PaymentLedger::clear()
{
    // The amount due and the points balance stay as they are.
    lines_.clear();
}

void PaymentLedger::addPaidLines(const QList<PaymentLineModel> &lines)
{
    lines_.append(lines);
    settleCashChange();
}

Money PaymentLedger::given() const
{
    // No line has index -1, so nothing is left out of the sum.
    return otherLines(-1);
}

Money PaymentLedger::otherLines(int except) const
{
    Money sum;
    for (int i = 0; i < lines_.size(); ++i)
        if (i != except)
            sum += lines_[i].pays();
    return sum;
}

bool PaymentLedger::hasCashLine() const
{
    return std::any_of(lines_.begin(), lines_.end(), [](const auto &line) { return line.isCash(); });
}

bool PaymentLedger::isOverpaidWithoutCash() const
{
    const Money change = given() - due_;
    if (!change.isPositive())
        return false;
    const auto cash = std::find_if(lines_.begin(), lines_.end(), [](const auto &line) { return line.isCash(); });
    // Due 50.00 with 60.00 by card and 5.00 in cash leaves 15.00 to return, more than the cash
    // line holds, so the answer is true. Just the first cash line is asked, since paymentsJson
    // takes the change from that one.
    return cash == lines_.end() || change > cash->amount;
}

int PaymentLedger::pointsLineIndex() const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].isPoints())
            return i;
    return -1;
}

qint64 PaymentLedger::pointsToUse() const
{
    const int index = pointsLineIndex();
    return index < 0 ? 0 : lines_[index].points;
}

PaymentLedger::Toggle PaymentLedger::toggleMethod(const StorePaymentMethodModel &method)
{
    // A method without an id cannot be matched to a line, so a tap on it adds another line.
    if (method.methodId) {
        for (int i = 0; i < lines_.size(); ++i) {
            if (lines_[i].methodId == method.methodId) {
                // What the edited bill was paid is not dropped by a tap: its method pays
                // what is left as well. The line's own button removes it.
                if (lines_[i].paidBefore) {
                    // With 100.00 due and 60.00 paid before, left is 40.00 and the line rises to
                    // 100.00. When nothing is left, the line keeps its amount.
                    const Money left = max(Money(), due_ - given());
                    if (lines_[i].isPoints())
                        setPointsToUse(lines_[i].points + ledgerWholeUnits(left));
                    else
                        updateAmount(i, lines_[i].amount + left);
                    settleCashChange();
                    return Toggle::added;
                }
                lines_.removeAt(i);
                settleCashChange();
                return Toggle::removed;
            }
        }
    }
    // Taken before the new line is appended, so the line does not count itself; on a bill already
    // covered it starts at zero.
    const Money remaining = max(Money(), due_ - given());
    if (method.lowerCode() == QStringLiteral("points")) {
        // Appended without points first, because fitPointsLine looks the line up in the list and
        // then fills it.
        lines_.append(PaymentLineModel::fromMethod(method, Money()));
        fitPointsLine();
    } else {
        lines_.append(PaymentLineModel::fromMethod(method, remaining));
    }
    settleCashChange();
    return Toggle::added;
}

void PaymentLedger::updateAmount(int index, Money amount)
{
    // A points line pays by its points, so an amount typed for it would have no effect on the sum.
    if (index < 0 || index >= lines_.size() || lines_[index].isPoints())
        return;
    auto &line = lines_[index];
    line.amount = amount;
    if (line.isCash() && line.metaData) {
        if (line.metaData->contains("tendered_amount"))
            (*line.metaData)["tendered_amount"] = moneyJson(line.amount);
    }
    // The room for points depends on the other lines. With 100.00 due, a balance of 80 and 80
    // points in use, typing 50.00 on a card line cuts the points to 50; lowering the card amount
    // raises them again. This also settles the change.
    fitPointsLine();
}

void PaymentLedger::updateMetaData(int index, const QString &key, const Json &value)
{
    if (index < 0 || index >= lines_.size())
        return;
    auto &line = lines_[index];
    // The object is created with the first value, so a line whose method collects nothing can take
    // one too.
    if (!line.metaData)
        line.metaData = Json::object();
    (*line.metaData)[key.toStdString()] = value;
}

bool PaymentLedger::removeLine(int index)
{
    if (index < 0 || index >= lines_.size())
        return false;
    lines_.removeAt(index);
    // If the first cash line went, the change moves to the next one.
    settleCashChange();
    return true;
}

bool PaymentLedger::removeLinesOfCode(const QString &code)
{
    const QString lowered = code.toLower();
    const auto removed = lines_.removeIf([&](const PaymentLineModel &line) { return line.methodCode.toLower() == lowered; });
    if (removed == 0)
        return false;
    settleCashChange();
    return true;
}

void PaymentLedger::fitPointsLine()
{
    const int index = pointsLineIndex();
    if (index >= 0) {
        // Cents are dropped: 12.70 still open has room for 12 points, and 0.70 is left for another
        // method. The points line itself is left out of the sum, or its present points would use
        // up its own room.
        const qint64 room = ledgerWholeUnits(max(Money(), due_ - otherLines(index)));
        const qint64 points = std::min(pointsBalance_, room);
        lines_[index].points = points;
    }
    settleCashChange();
}

bool PaymentLedger::setPointsToUse(qint64 points)
{
    const int index = pointsLineIndex();
    // Without a points line nothing was capped, hence true.
    if (index < 0)
        return true;
    const bool withinBalance = points <= pointsBalance_;
    // One point pays one unit of money: never redeem more than is still due.
    const qint64 room = ledgerWholeUnits(max(Money(), due_ - otherLines(index)));
    // A negative request becomes 0. std::clamp needs an upper bound not below the lower one; the
    // balance setter and the max() above keep both limits at 0 or more.
    const qint64 used = std::clamp<qint64>(points, 0, std::min(pointsBalance_, room));
    lines_[index].points = used;
    settleCashChange();
    // Speaks of the balance alone: a request cut just by the amount still due also answers true.
    return withinBalance;
}

Json PaymentLedger::paymentsJson() const
{
    const Money change = given() - due_;
    bool changeGiven = false;
    Money totalPaid;
    Json lines = Json::array();
    for (int i = 0; i < lines_.size(); ++i) {
        const auto &line = lines_[i];
        Money paid = line.pays();
        Json details = line.metaData.value_or(Json::object());
        if (line.isCash()) {
            // A cash line whose method collects nothing still gets the three cash details, with
            // all it pays as tendered and no change.
            if (!details.contains("tendered_amount")) {
                details["tendered_amount"] = moneyJson(paid);
                details["change_amount"] = 0.0;
                details["denominations"] = Json::array();
            }
            // Due 8.00 and cash 10.00: tendered 10.00, change 2.00, paid 8.00. If the change
            // exceeded this line's amount, paid would drop below zero; isOverpaidWithoutCash
            // reports that case beforehand.
            if (change.isPositive() && !changeGiven) {
                changeGiven = true;
                details["tendered_amount"] = moneyJson(paid);
                details["change_amount"] = moneyJson(change);
                details["denominations"] = Json::array();
                paid -= change;
            }
        }
        // Added after the change is taken off, so an overpaid bill with a cash line totals the
        // amount due.
        totalPaid += paid;
        lines.push_back(Json{{"line_no", i + 1},
                             {"method_id", line.methodId ? Json(line.methodId->toStdString()) : Json(nullptr)},
                             {"method_code", line.methodCode.toStdString()},
                             {"method_name", line.methodLabel.toStdString()},
                             {"paid_amount", moneyJson(paid)},
                             {"details", std::move(details)}});
    }
    return Json{{"total_paid_amount", moneyJson(totalPaid)}, {"round_off_amount", 0}, {"lines", std::move(lines)}};
}

QList<PaymentLedger::Problem> PaymentLedger::validate(const QList<StorePaymentMethodModel> &methods) const
{
    QList<Problem> problems;
    for (int i = 0; i < lines_.size(); ++i) {
        const auto &line = lines_[i];
        // A points line may stand at 0 points without being a problem.
        if (!line.isPoints() && !line.amount.isPositive())
            problems.append({i, QStringLiteral("amount"), QStringLiteral("amount")});
        const auto method = std::find_if(methods.begin(), methods.end(),
                                         [&](const auto &m) { return m.methodId && m.methodId == line.methodId; });
        // A line whose method is not in the list is checked for its amount alone.
        if (method == methods.end())
            continue;
        for (const auto &field : method->collectedFields()) {
            if (!field.key || field.key->isEmpty() || !field.required.value_or(false))
                continue;
            if (line.isCash() && *field.key == QStringLiteral("tendered_amount"))
                continue; // the amount input is the tendered amount
            const Json value = line.metaData ? line.metaData->value(field.key->toStdString(), Json()) : Json();
            // A number counts as filled, even 0; a missing key, null or a text of blanks counts as
            // empty.
            const bool empty = value.is_null() || (value.is_string() && QString::fromStdString(value.get<std::string>()).trimmed().isEmpty());
            if (empty)
                problems.append({i, *field.key, field.label.value_or(*field.key)});
        }
    }
    return problems;
}

QString upiPaymentUrl(const QString &payeeName, const QString &payeeAddress, Money amount)
{
    if (payeeName.isEmpty() || payeeAddress.isEmpty())
        return {};
    // encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ) is escaped.
    const QByteArray name = QUrl::toPercentEncoding(payeeName, "!~*'()");
    // The encoded name is plain ASCII, so Latin-1 reads it unchanged: "A & B" arrives as
    // "A%20%26%20B", and its ampersand does not start a new link parameter.
    return QStringLiteral("upi://pay?pa=") + payeeAddress + QStringLiteral("&pn=") + QString::fromLatin1(name)
           + QStringLiteral("&am=") + QString::fromStdString(amount.text())
           + QStringLiteral("&cu=INR");
}

} // namespace orvek
