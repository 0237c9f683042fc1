/*
 * Maps the keypad's key strings to what the cashier sees: layout, faces, tones, sizes, tooltips
 * and the entry text. The key string is the identity throughout, so a key renamed in one table or
 * comparison must be renamed in the others. Nothing is stored between calls; the store's currency
 * symbol and the tooltip labels come in as arguments.
 */
#include "sales/screens/billing/models/keypad_keys.h"

#include "core/translations/app_translations.h"

namespace orvek {

QVariantList KeypadKeys::rows() const
{
    // Each inner list is one row of three keys. The tables below also cover "*", "-", "+" and "=",
    // which these rows do not hold.
    return {QStringList{QStringLiteral("ESCAPE"), priceKey, QStringLiteral("%")},
            QStringList{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")},
            QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
            QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
            QStringList{QStringLiteral("0"), QStringLiteral("."), QStringLiteral("\u232B")}};
}

// The map is a snapshot in the language of the moment; after a language change it has to be built
// again.
QVariantMap KeypadKeys::translatedTooltips()
{
    QVariantMap tooltips;
    for (const auto &[key, labelKey] : tooltipKeys())
        tooltips.insert(key, trKey(labelKey));
    return tooltips;
}

const QList<std::pair<QString, QString>> &KeypadKeys::tooltipKeys()
{
    // Built once on the first call, so the returned reference stays valid. It holds translation
    // keys and not translated text, which is why a language change does not make it stale.
    static const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("*"), QStringLiteral("multiply")},
        {QStringLiteral("-"), QStringLiteral("subtract")},
        {QStringLiteral("+"), QStringLiteral("add_op")},
        {QStringLiteral("="), QStringLiteral("equals")},
        {QStringLiteral("ESCAPE"), QStringLiteral("clear")},
        {priceKey, QStringLiteral("currency")},
        {QStringLiteral("%"), QStringLiteral("percent")},
        {QStringLiteral("\u232B"), QStringLiteral("backspace")},
        {QStringLiteral("."), QStringLiteral("decimal_point")},
        {QStringLiteral("0"), QStringLiteral("zero")},
        {QStringLiteral("1"), QStringLiteral("one")},
        {QStringLiteral("2"), QStringLiteral("two")},
        {QStringLiteral("3"), QStringLiteral("three")},
        {QStringLiteral("4"), QStringLiteral("four")},
        {QStringLiteral("5"), QStringLiteral("five")},
        {QStringLiteral("6"), QStringLiteral("six")},
        {QStringLiteral("7"), QStringLiteral("seven")},
        {QStringLiteral("8"), QStringLiteral("eight")},
        {QStringLiteral("9"), QStringLiteral("nine")},
    };
    return keys;
}

QString KeypadKeys::face(const QString &key, const QString &currencySymbol) const
{
    if (key == QLatin1String("*"))
        return QStringLiteral("\u00D7");
    if (key == QLatin1String("ESCAPE"))
        return QStringLiteral("C");
    if (key == priceKey)
        return currencySymbol;
    // The remaining keys, digits included, use their own key string as the translation key.
    return trKey(key);
}

QString KeypadKeys::neededRight(const QString &key) const
{
    return key == QLatin1String("%") ? QStringLiteral("pos.discount.apply") : QString();
}

QString KeypadKeys::tone(const QString &key) const
{
    static const QStringList operators{QStringLiteral("*"), QStringLiteral("-"), QStringLiteral("+"),
                                       priceKey, QStringLiteral("%"), QStringLiteral("\u232B")};
    if (key == QLatin1String("="))
        return QStringLiteral("equals");
    if (key == QLatin1String("ESCAPE"))
        return QStringLiteral("clear");
    if (operators.contains(key))
        return QStringLiteral("operator");
    // The size test keeps at(0) off an empty key, which ends up as "other". isDigit() also accepts
    // decimal digits of other scripts, not just 0 to 9.
    if (key == QLatin1String(".") || (key.size() == 1 && key.at(0).isDigit()))
        return QStringLiteral("digit");
    return QStringLiteral("other");
}

int KeypadKeys::fontSize(const QString &key) const
{
    if (key == QLatin1String("-"))
        return 35;
    if (key == QLatin1String("*") || key == QLatin1String("+") || key == QLatin1String("=") || key == priceKey)
        return 28;
    // The size for digits as well as "ESCAPE", "%", "." and backspace.
    return 22;
}

QString KeypadKeys::tooltip(const QString &key, const QVariantMap &labels) const
{
    const QVariant label = labels.value(key);
    // Only a missing label falls back to the key; a label that is present but empty is returned
    // empty.
    return label.isValid() ? label.toString() : key;
}

QString KeypadKeys::display(const QString &entry, const QString &currencySymbol) const
{
    QString shown;
    for (const QChar character : entry)
        shown += trKey(QString(character));
    // The symbol goes in after the translation loop, so a symbol of several letters is not itself
    // translated character by character. This relies on the price key coming through trKey
    // unchanged: "40₹" with the symbol "Rs" then shows as "40Rs".
    return shown.replace(priceKey, currencySymbol);
}

} // namespace orvek
