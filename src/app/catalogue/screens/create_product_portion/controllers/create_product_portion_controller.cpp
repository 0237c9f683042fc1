/*
 * Fills, checks and writes the form for one portion type. The route argument decides the mode
 * once, in the constructor: a ProductPortionModel means an edit, anything else a new portion.
 * writeRow turns the fields back into a row and creates or updates it, and reloadAfterSave passes
 * the change on to other screens.
 */
#include "catalogue/screens/create_product_portion/controllers/create_product_portion_controller.h"
#include "core/utils/name_check.h"

#include "core/registry.h"
#include "catalogue/catalogue_events.h"
#include "catalogue/screens/product_portions/controllers/product_portions_controller.h"

namespace orvek {

namespace {

std::optional<ProductPortionModel> editedPortion(const QVariant &argument)
{
    // The metatype must match exactly; an invalid variant or a value of another type gives
    // nullopt, not an empty model.
    if (argument.metaType() == QMetaType::fromType<ProductPortionModel>())
        return argument.value<ProductPortionModel>();
    return std::nullopt;
}

} // namespace

// editedPortion runs twice because the base class is built before edited_ exists.
CreateProductPortionController::CreateProductPortionController(ProductPortionServices service, QVariant argument,
                                                               QObject *parent)
    : CatalogueEditorController(editedPortion(argument).has_value(), parent), service_(service),
      edited_(editedPortion(argument))
{
    if (edited_) {
        setCode(edited_->code.value_or(QString()));
        setTitle(edited_->labelText());
        printLabel_ = edited_->printLabel.value_or(QString());
        sortOrder_ = QString::number(edited_->sortOrder.value_or(0));
    }
}

void CreateProductPortionController::setPrintLabel(const QString &text)
{
    if (printLabel_ == text)
        return;
    printLabel_ = text;
    emit printLabelChanged();
}

QVariantMap CreateProductPortionController::missingFields() const
{
    // Starts from the base class's entries, so its own required fields stay checked.
    QVariantMap missing = CatalogueEditorController::missingFields();
    if (printLabel_.isEmpty())
        missing.insert(QStringLiteral("printLabel"), QStringLiteral("Please enter print label"));
    return missing;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> CreateProductPortionController::writeRow()
{
    ProductPortionModel row;
    if (edited_)
        row.id = edited_->id;
    row.code = code().trimmed();
    row.label = namecheck::kept(title());
    row.printLabel = printLabel_.trimmed();
    bool isNumber = false;
    const qint64 order = sortOrder_.toLongLong(&isNumber);
    // Text that is no whole number counts as 0; an edited portion with order 7 was loaded as "7"
    // and goes back as 7.
    row.sortOrder = isNumber ? order : 0;
    row.active = edited_ ? edited_->active.value_or(true) : true;
    if (edited_) {
        auto write = service_.updatePortion(row);
        co_return co_await write;
    }
    auto write = service_.createPortion(row);
    co_return co_await write;
}

void CreateProductPortionController::reloadAfterSave()
{
    auto &registry = ControllerRegistry::instance();
    // The editor can be open without the list's controller; the event goes out in either case.
    if (registry.isRegistered<ProductPortionsController>())
        registry.find<ProductPortionsController>()->fetchPortions(false);
    emit CatalogueEvents::instance().portionsChanged();
}

} // namespace orvek
