#pragma once

#include "catalogue/services/products_service.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The product editor's "Print Labels": the backend renders the product's label
// and the saved label printer prints it, the printer repeating it per copy.
class ProductLabelPrinter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CreateProductController")
    Q_PROPERTY(bool isPrintingLabel READ isPrintingLabel NOTIFY isPrintingLabelChanged)
public:
    static constexpr int kMaxCopies = 999;
    static constexpr const char *kTooManyCopies = "At most 999 labels at a time.";
    static constexpr const char *kNoLabelPrinter = "No label printer connected";

    ProductLabelPrinter(ProductServices service, std::function<std::optional<QString>()> productId,
                        QObject *parent = nullptr);

    bool isPrintingLabel() const { return isPrinting_; }

    // The dialog's count as typed: a text that is no whole number prints one
    // label; 0 or less prints nothing; over 999 is refused with a toast.
    Q_INVOKABLE void printCount(const QString &countText);
    static int copiesOf(const QString &countText);

    QCoro::Task<> printProductLabel(int copies, QString productId);

signals:
    void isPrintingLabelChanged();

private:
    void setPrinting(bool printing);

    ProductServices service_;
    std::function<std::optional<QString>()> productId_;
    bool isPrinting_ = false;
};

} // namespace orvek
