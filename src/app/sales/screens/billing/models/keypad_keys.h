#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <utility>

namespace orvek {

// How the sales keypad shows its key strings: the face, colour and size of each key,
// its tooltip, and the entry display. The price key is sent as the rupee sign
// whatever the store's currency; only what the cashier sees shows the store's symbol.
class KeypadKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static inline const QString priceKey = QStringLiteral("\u20B9");

    // Each key string with the translation key of its tooltip.
    static const QList<std::pair<QString, QString>> &tooltipKeys();
    // Each key string with its tooltip in the current language.
    static QVariantMap translatedTooltips();

    // The keypad's rows, top to bottom.
    Q_INVOKABLE QVariantList rows() const;
    Q_INVOKABLE QString face(const QString &key, const QString &currencySymbol) const;
    // "equals", "clear", "operator", "digit" or "other": the view picks the colour.
    Q_INVOKABLE QString tone(const QString &key) const;
    Q_INVOKABLE int fontSize(const QString &key) const;
    // The permission the key's action needs ("" when it needs none): the view greys a
    // key the member's role does not allow and says which right it needs.
    Q_INVOKABLE QString neededRight(const QString &key) const;
    // The key's label text, or the key string itself when the labels lack it.
    Q_INVOKABLE QString tooltip(const QString &key, const QVariantMap &labels) const;
    // The entry as shown: each character through the translations, the price key as
    // the store's symbol.
    Q_INVOKABLE QString display(const QString &entry, const QString &currencySymbol) const;
};

} // namespace orvek
