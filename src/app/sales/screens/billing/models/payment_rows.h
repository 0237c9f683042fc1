#pragma once

#include "sales/screens/billing/models/payment_ledger.h"

#include <QVariantList>

namespace orvek {

// What the payment screen shows of the ledger and the store's methods, as rows
// for QML.

// The method has a line in the ledger.
bool paymentMethodSelected(const PaymentLedger &ledger, const StorePaymentMethodModel &method);
// Points pay only for an attached customer; other tiles stay open while something is due.
bool paymentMethodEnabled(const PaymentLedger &ledger, const StorePaymentMethodModel &method, bool customerAttached);
// One tile per method: code, label, picture, selected, enabled.
QVariantList paymentMethodTileRows(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods,
                                   bool customerAttached);
// One row per line: label, code, amount (in cents and as text), points and the
// values its method collects.
QVariantList paymentLineRows(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods);
// The problems shown under the lines: a required value that is empty at once,
// an empty amount only once a save was refused for it (flagged).
QVariantList paymentProblemRows(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods,
                                const QList<PaymentLedger::Problem> &flagged);

// Paid in full, no change without a cash line to hand it back, and every value
// the methods require filled in (an empty amount is the save's to flag).
bool paymentCanBeSaved(const PaymentLedger &ledger, const QList<StorePaymentMethodModel> &methods);
bool ledgerHasUpiLine(const PaymentLedger &ledger);
// Why the bill cannot be saved as paid (more given than due and no cash line
// to hand it back); empty when it can.
QString paymentProblemText(const PaymentLedger &ledger);
// The reasons a refund offers, in the current language.
QStringList paymentRefundReasons();
// A value typed into a line's field: numbers as numbers, anything else as text.
Json paymentMetaDataJson(const QVariant &value);
// Typed text as an amount: a finite number to the cent, else 0.
Money paymentAmountOrZero(const QString &text);
// Typed text as points: the whole points of a finite number, else 0.
qint64 paymentPointsOrZero(const QString &text);

} // namespace orvek
