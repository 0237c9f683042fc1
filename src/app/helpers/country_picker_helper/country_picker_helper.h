#pragma once

#include "core/controller.h"
#include "modules/localisation/models/county_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// One opened country picker: the whole countries asset and the rows the search leaves.
class CountryPickerController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showCountryPickerBottomSheet")
    Q_PROPERTY(QVariantList filteredCountries READ filteredForView NOTIFY filteredCountriesChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    explicit CountryPickerController(QString assetPath = QString::fromLatin1(countriesAssetPath),
                                     QObject *parent = nullptr);

    void onInit() override;

    QCoro::Task<> fetchCountries();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void clearSearch();

    const QList<CountyModel> &allCountries() const { return all_; }
    const QList<CountyModel> &filteredCountries() const { return filtered_; }
    QVariantList filteredForView() const;
    QString query() const { return query_; }
    bool isLoading() const { return isLoading_; }

signals:
    void filteredCountriesChanged();
    void queryChanged();
    void isLoadingChanged();

private:
    void setFiltered(QList<CountyModel> countries);
    void setLoading(bool value);

    QString assetPath_;
    QList<CountyModel> all_;
    QList<CountyModel> filtered_;
    QString query_;
    bool isLoading_ = false;
};

// Shows the searchable country sheet; completes with the chosen country, or nothing
// when the sheet is dismissed.
QCoro::Task<std::optional<CountyModel>> showCountryPickerBottomSheet();

} // namespace orvek
