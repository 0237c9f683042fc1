#pragma once

#include "money/order_arithmetic.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// One opening of the line editor: the texts of its fields, each kept to what its
// field accepts, and the subtotal, tax and total rows recomputed as the cashier
// types. Price and price-with-tax drive each other; the amount drives the rows.
// The dialog makes it and it dies with the dialog.
class LineEditorForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool weighed READ weighed NOTIFY loaded)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY figuresChanged)
    Q_PROPERTY(QString priceText READ priceText WRITE setPriceText NOTIFY figuresChanged)
    Q_PROPERTY(QString grossText READ grossText WRITE setGrossText NOTIFY figuresChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY figuresChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY figuresChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY figuresChanged)
    // Why the last confirm was refused (an amount or price out of bounds); empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
public:
    explicit LineEditorForm(QObject *parent = nullptr);

    // Fills the fields from the line (a ProductModel) and the rate of its tax in percent.
    Q_INVOKABLE void load(const QVariant &line, double taxRatePercent);

    bool weighed() const { return weighed_; }
    QString name() const { return name_; }
    void setName(const QString &name);
    QString amountText() const { return amountText_; }
    void setAmountText(const QString &text);
    QString priceText() const { return priceText_; }
    void setPriceText(const QString &text);
    QString grossText() const { return grossText_; }
    void setGrossText(const QString &text);
    QString subtotalText() const { return subtotalText_; }
    QString taxText() const { return taxText_; }
    QString totalText() const { return totalText_; }
    QString problem() const { return problem_; }

    // The confirmed line as {name, quantity, price (its text)}; nothing while the amount is not
    // a number above 0 (silently) or the amount or price is out of bounds (with
    // `problem` set).
    Q_INVOKABLE QVariant confirm();

    // What each field keeps of a typed text: its leading number with at most this
    // many decimals.
    static QString keptNumber(const QString &text, int decimals);

signals:
    void loaded();
    void nameChanged();
    void figuresChanged();
    void problemChanged();

private:
    double amount() const;
    // The rows as the till will reckon the line: the base rounded once, the tax
    // of the exact base rounded once, the total their sum.
    void showRows(Money price);
    Money withTax(Money price) const;
    void setProblem(const QString &problem);

    bool weighed_ = false;
    PercentRate taxRate_;
    QString name_;
    QString amountText_;
    QString priceText_;
    QString grossText_;
    QString subtotalText_ = QStringLiteral("0.00");
    QString taxText_ = QStringLiteral("0.00");
    QString totalText_ = QStringLiteral("0.00");
    QString problem_;
    bool priceDriving_ = false;
    bool grossDriving_ = false;
};

} // namespace orvek
