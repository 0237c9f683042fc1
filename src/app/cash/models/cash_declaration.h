#pragma once

#include "cash/models/latest_open_sheet_model.h"

#include <QList>
#include <QMap>
#include <QString>

namespace orvek {

// Money of the cash close in whole cents: what is declared, expected and their
// difference are added and compared exactly (10.10 + 20.20 against 30.30 is a match).
using CloseCents = qint64;

// How a typed declaration reads: empty text is Required; text that is no amount
// in the store's format (its own separators and digits, grouping where the locale
// puts it) is NotAnAmount; then a negative amount, one finer than a cent and one
// above what a drawer can hold are each refused with their own reason.
enum class DeclarationCheck { Ok, Required, NotAnAmount, Negative, TooManyDecimals, TooLarge };

struct DeclarationReading
{
    DeclarationCheck check = DeclarationCheck::Required;
    CloseCents cents = 0; // 0 unless Ok
};

DeclarationReading readDeclaration(const QString &text, const QString &locale);
// An amount as a declaration field shows it: two decimals with the locale's decimal
// mark and ASCII digits, no grouping; empty for 0.
QString declarationText(CloseCents cents, const QString &locale);
// The message under a field, in the member's language; empty for Ok.
QString declarationMessage(DeclarationCheck check);

// One declarable payment method of the summary.
struct DeclarationRow
{
    QString key; // method id, else code, else name
    QString methodId;
    QString code;
    QString method; // as shown: name, else code, else "-"
    CloseCents expectedCents = 0;
    QString text; // as typed
};

// The declaration of one cash sequence: a field per declarable method of its
// summary (not the total row, "allow_declare" not false, a key), the counts of
// the cash denominations, their sums, and the record kept on the device so a
// declaration in progress survives leaving the screen. Holds no screen.
class CashDeclaration
{
public:
    static const QList<int> &denominations();

    // Fields for the summary's declarable rows, filled from their "declared".
    void setSheet(const LatestOpenSheetModel &sheet, const QString &locale);
    // False when there is no such field or the text is unchanged.
    bool setText(const QString &key, const QString &text);
    void clearTexts();

    const QList<DeclarationRow> &rows() const { return rows_; }
    int indexOf(const QString &key) const;
    DeclarationReading reading(int row) const;

    CloseCents expectedTotal() const;
    CloseCents declaredTotal() const;
    CloseCents difference() const { return declaredTotal() - expectedTotal(); }
    // "Match", "Excess" or "Short" for the difference of the sums.
    QString status() const;
    bool allValid() const;

    // {"sequence_id", "declared_by_method": {key: amount}, "denoms": {"2000": count, ...},
    //  "typed": {key: text as typed}}
    Json record(const QString &sequenceId) const;
    // Takes the typed amounts and counts back from a record of the same sequence;
    // false (nothing taken) for another sequence's record or one without sequence.
    bool restore(const Json &record, const QString &sequenceId);
    // What the close sends: the declared methods that have a method id, and the
    // denominations counted above 0.
    Json declaredMethods() const;
    Json counts() const;

    void setCount(int denomination, qint64 count);
    qint64 count(int denomination) const { return counts_.value(denomination, 0); }

private:
    QList<DeclarationRow> rows_;
    QMap<int, qint64> counts_;
    QString locale_;
};

} // namespace orvek
