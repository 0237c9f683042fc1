/*
 * Declares the editor for one portion type: it adds a print label and a sort order to what
 * CatalogueEditorController edits, and overrides the steps by which a row is checked, written and
 * announced.
 */
#pragma once

#include "catalogue/controllers/catalogue_editor_controller.h"
#include "catalogue/services/product_portion_services.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// "/create-product-portion": a new portion type (sort order 0, active), or the
// one given, whose sort order and active flag are kept.
class CreateProductPortionController : public orvek::CatalogueEditorController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateProductPortionBinding")
    Q_PROPERTY(QString printLabel READ printLabel WRITE setPrintLabel NOTIFY printLabelChanged)
public:
    CreateProductPortionController(ProductPortionServices service, QVariant argument, QObject *parent = nullptr);

    QString printLabel() const { return printLabel_; }
    void setPrintLabel(const QString &text);
    QCoro::Task<> savePortion() { return saveRow(); }

signals:
    void printLabelChanged();

protected:
    QVariantMap missingFields() const override;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> writeRow() override;
    QString titleKey() const override { return QStringLiteral("label"); }
    names::NameKind titleKind() const override { return names::NameKind::PortionType; }
    void reloadAfterSave() override;
    const char *savedMessageKey() const override { return "portion_saved"; }

private:
    ProductPortionServices service_;
    // Empty for a new portion; otherwise the row as it was opened, whose id and active flag
    // writeRow reuses.
    std::optional<ProductPortionModel> edited_;
    QString printLabel_;
    // Held as text and parsed in writeRow; no property exposes it.
    QString sortOrder_ = QStringLiteral("0");
};

} // namespace orvek
