#pragma once

#include "core/loading_controller.h"
#include "store/models/county_model.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// One opened country picker: the whole countries asset and the rows the search leaves.
class CountryPickerController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showCountryPickerBottomSheet")
    Q_PROPERTY(QVariantList filteredCountries READ filteredForView NOTIFY filteredCountriesChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(QString selectedIso READ selectedIso NOTIFY selectionChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
public:
    explicit CountryPickerController(QString assetPath = QString::fromLatin1(countriesAssetPath),
                                     QObject *parent = nullptr);

    void onInit() override;

    QCoro::Task<> fetchCountries();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void clearSearch();
    // The country the field already holds, marked and scrolled to when the sheet
    // opens: the remembered one when it has this dial code, else the dial code's
    // principal country.
    void preselect(const QString &dialCode, const QString &isoHint = QString());

    const QList<CountyModel> &allCountries() const { return all_; }
    const QList<CountyModel> &filteredCountries() const { return filtered_; }
    QVariantList filteredForView() const;
    QString query() const { return query_; }
    QString selectedIso() const { return selectedIso_; }
    // The selected country's row among the shown ones; -1 when it is not shown.
    int selectedRow() const;

signals:
    void filteredCountriesChanged();
    void queryChanged();
    void selectionChanged();

private:
    void setFiltered(QList<CountyModel> countries);
    void resolveSelection();

    QString assetPath_;
    QList<CountyModel> all_;
    QList<CountyModel> filtered_;
    QString query_;
    QString wantedDialCode_;
    QString wantedIso_;
    QString selectedIso_;
};

// The country's name in the interface's language: the asset's English name in
// English, else the name ICU gives the country's code (the asset's where it has none).
QString shownCountryName(const CountyModel &country);

// The country a dial code stands for: the hinted one when it has that code, else
// the principal country of a shared code (+1 the United States, +44 the United
// Kingdom), else the first with the code; empty when none has it.
QString countryIsoForDialCode(const QList<CountyModel> &countries, const QString &dialCode,
                              const QString &isoHint = QString());

// Shows the searchable country sheet; completes with the chosen country, or nothing
// when the sheet is dismissed.
// The country of `dialCode` (see countryIsoForDialCode) is marked when it opens.
QCoro::Task<std::optional<CountyModel>> showCountryPickerBottomSheet(QString dialCode = QString(),
                                                                     QString isoHint = QString());

} // namespace orvek
