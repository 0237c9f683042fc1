#pragma once

#include "platform/spooler/receipt_spooler.h"

#include <QList>

namespace orvek::test {

// Stands in for the system's print spooler: offers the scripted printer names and
// records every raw document it is given.
class RecordingSpooler final : public platform::ReceiptSpooler
{
public:
    struct Document
    {
        QString printer;
        QString name;
        QByteArray bytes;
    };

    QStringList names;
    QString problem; // the reason the system could not be asked, when it cannot
    QList<Document> documents;

    QCoro::Task<platform::PrinterListing> listPrinters() override { co_return platform::PrinterListing{names, problem}; }

    QCoro::Task<bool> printRaw(QString printerName, QByteArray bytes, QString documentName) override
    {
        if (!names.contains(printerName))
            co_return false;
        documents.append({printerName, documentName, bytes});
        co_return true;
    }
};

} // namespace orvek::test
