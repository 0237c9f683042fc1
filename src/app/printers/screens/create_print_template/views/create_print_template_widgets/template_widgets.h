#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class CatalogRowsModel;

// The template editor's view rules for QML: the insert sheet's groups, the
// variable dialog's chips, putting a variable into a field, and the sizes that
// follow the screen's width.
class TemplateWidgets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // [{name, entries: [{row, title, subtitle}]}] of the block catalogue.
    Q_INVOKABLE QVariantList catalogGroups(CatalogRowsModel *catalog) const;
    // [{label, choosable}] of the field catalogue rows that match the query.
    Q_INVOKABLE QVariantList variableChips(CatalogRowsModel *catalog, const QString &query) const;
    // {text, caret} after "{{variable}}" goes over the selection (negative: at the end).
    Q_INVOKABLE QVariantMap insertVariable(const QString &text, int selectionStart, int selectionEnd,
                                           const QString &variable) const;
    // The number in a field, or undefined when the text is no whole number.
    Q_INVOKABLE QVariant wholeNumber(const QString &text) const;
    Q_INVOKABLE QString dividerChar(const QString &fieldText) const;
    Q_INVOKABLE int previewFontSize(double panelWidth) const;
    Q_INVOKABLE bool showsTwoPanes(double bodyWidth) const;
};

} // namespace orvek
