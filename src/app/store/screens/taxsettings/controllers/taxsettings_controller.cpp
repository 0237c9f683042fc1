#include "store/screens/taxsettings/controllers/taxsettings_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QPointer>

namespace orvek {

TaxsettingsController::TaxsettingsController(TaxsettingsService service, QObject *parent)
    : LoadingController(parent), service_(service)
{
}

void TaxsettingsController::onInit()
{
    Controller::onInit();
    fetchTaxs();
}

void TaxsettingsController::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    emit searchTextChanged();
    applyFilter();
}

void TaxsettingsController::applyFilter()
{
    if (searchText_.isEmpty()) {
        filtered_.setTaxes(taxes_);
        return;
    }
    const QString wanted = searchText_.toLower();
    QList<TaxsettingsModel> matching;
    for (const TaxsettingsModel &tax : taxes_)
        if (tax.nameText().toLower().contains(wanted))
            matching.append(tax);
    filtered_.setTaxes(std::move(matching));
}

QCoro::Task<> TaxsettingsController::fetchTaxs()
{
    QPointer<TaxsettingsController> self(this);
    setLoading(true);
    auto read = service_.fetchTaxes();
    std::optional<QList<TaxsettingsModel>> taxes = co_await read;
    if (!self)
        co_return;
    if (taxes) {
        taxes_ = std::move(*taxes);
        applyFilter();
    }
    setLoading(false);
}

QCoro::Task<> TaxsettingsController::deleteTax(QString id)
{
    QPointer<TaxsettingsController> self(this);
    auto removal = service_.deleteTax(id);
    const bool deleted = co_await removal;
    if (self && deleted)
        co_await fetchTaxs();
}

void TaxsettingsController::refresh()
{
    fetchTaxs();
}

void TaxsettingsController::confirmDelete(int row)
{
    if (row >= 0 && row < filtered_.taxes().size())
        askAndDelete(filtered_.taxes().at(row));
}

QCoro::Task<> TaxsettingsController::askAndDelete(TaxsettingsModel tax)
{
    QPointer<TaxsettingsController> self(this);
    const QString name = tax.name ? *tax.name : QStringLiteral("this tax");
    auto asked = Messenger::instance().confirm(QStringLiteral("Delete tax?"),
                                               QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name),
                                               QStringLiteral("Delete"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (self && confirmed)
        co_await deleteTax(tax.idText());
}

void TaxsettingsController::openEditor(int row)
{
    const bool editing = row >= 0 && row < filtered_.taxes().size();
    editAndReload(editing ? QVariant::fromValue(filtered_.taxes().at(row)) : QVariant());
}

QCoro::Task<> TaxsettingsController::editAndReload(QVariant tax)
{
    QPointer<TaxsettingsController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-tax-settings"), tax);
    const QVariant saved = co_await editor;
    if (self && saved.toBool())
        co_await fetchTaxs();
}

} // namespace orvek
