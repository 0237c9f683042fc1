#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace orvek {

// What the device keeps of the store signed in: the copy of its profile (name,
// address, tax id, UPI payee), the permission list of its sign-in, the current
// order numbers of its sales and of its tables, the screen printers' last
// receipts. They are the store's they were kept for: the device carries one
// store's at a time, and entering another store (a sign-in, a new store's
// sign-up on the same terminal) drops them before anything reads them, so a
// store never bills to another's UPI id nor numbers from another's order.
// Records that name their store themselves (the cash-close declaration in
// progress), the device's own (printers, scale, switches, language) and the
// held orders are not among them.
class StoreRecords : public QObject
{
    Q_OBJECT
public:
    static StoreRecords &instance();

    // Makes the device's records those of `storeId`: another store's are
    // dropped, then storeChanged is sent; the same store's stay as they are.
    static QCoro::Task<> enter(QString storeId);

signals:
    // The records now belong to another store: copies of the last one's rows kept
    // in memory are dropped too.
    void storeChanged();

private:
    StoreRecords() = default;
};

} // namespace orvek
