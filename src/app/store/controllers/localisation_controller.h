#pragma once

#include "core/loading_controller.h"
#include "store/models/county_model.h"
#include "store/models/localisation_model.h"
#include "store/services/localisation_services.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {


// The store's regional settings: locale, time zone, currency and number and date
// patterns. One permanent instance lives for the whole run; the formatting helpers
// read it on every call and the localisation screen edits it.
class LocalisationController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered at start-up")

    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    Q_PROPERTY(QString timeZone READ timeZone WRITE setTimeZone NOTIFY timeZoneChanged)
    Q_PROPERTY(QString currencyCode READ currencyCode WRITE setCurrencyCode NOTIFY currencyCodeChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol WRITE setCurrencySymbol NOTIFY currencySymbolChanged)
    Q_PROPERTY(QString currencyFormat READ currencyFormat WRITE setCurrencyFormat NOTIFY currencyFormatChanged)
    Q_PROPERTY(QString integerFormat READ integerFormat WRITE setIntegerFormat NOTIFY integerFormatChanged)
    Q_PROPERTY(QString decimalFormat READ decimalFormat WRITE setDecimalFormat NOTIFY decimalFormatChanged)
    Q_PROPERTY(QString percentFormat READ percentFormat WRITE setPercentFormat NOTIFY percentFormatChanged)
    Q_PROPERTY(QString dateFormat READ dateFormat WRITE setDateFormat NOTIFY dateFormatChanged)
    Q_PROPERTY(QString timeFormat READ timeFormat WRITE setTimeFormat NOTIFY timeFormatChanged)
    Q_PROPERTY(QString datetimeFormat READ datetimeFormat WRITE setDatetimeFormat NOTIFY datetimeFormatChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QStringList filteredOptions READ filteredOptions NOTIFY filteredOptionsChanged)
    Q_PROPERTY(QVariantList countries READ countriesForView NOTIFY countriesChanged)
    Q_PROPERTY(QString selectedCountryIso READ selectedCountryIso NOTIFY selectedCountryIsoChanged)
    Q_PROPERTY(QString selectedCountryName READ selectedCountryName NOTIFY selectedCountryNameChanged)
    Q_PROPERTY(QStringList dateFormatOptions READ dateFormatOptions CONSTANT)
    Q_PROPERTY(QStringList timeFormatOptions READ timeFormatOptions CONSTANT)
    Q_PROPERTY(QStringList dateTimeFormats READ dateTimeFormats CONSTANT)

public:
    // Without services of its own it has no backend: only the countries asset is read.
    explicit LocalisationController(std::unique_ptr<LocalisationServices> services = {},
                                    QObject *parent = nullptr);
    ~LocalisationController() override;

    void onInit() override;

    bool isSaving() const { return isSaving_; }
    QString locale() const { return locale_; }
    QString timeZone() const { return timeZone_; }
    QString currencyCode() const { return currencyCode_; }
    QString currencySymbol() const { return currencySymbol_; }
    QString currencyFormat() const { return currencyFormat_; }
    QString integerFormat() const { return integerFormat_; }
    QString decimalFormat() const { return decimalFormat_; }
    QString percentFormat() const { return percentFormat_; }
    QString dateFormat() const { return dateFormat_; }
    QString timeFormat() const { return timeFormat_; }
    QString datetimeFormat() const { return datetimeFormat_; }
    QString searchQuery() const { return searchQuery_; }
    QStringList filteredOptions() const { return filteredOptions_; }
    const QList<CountyModel> &countries() const { return countries_; }
    QVariantList countriesForView() const;
    QString selectedCountryIso() const { return selectedCountryIso_; }
    QString selectedCountryName() const { return selectedCountryName_; }

    static QStringList dateFormatOptions();
    static QStringList timeFormatOptions();
    static QStringList dateTimeFormats();

    void setLocale(const QString &value);
    void setTimeZone(const QString &value);
    void setCurrencyCode(const QString &value);
    void setCurrencySymbol(const QString &value);
    void setCurrencyFormat(const QString &value);
    void setIntegerFormat(const QString &value);
    void setDecimalFormat(const QString &value);
    void setPercentFormat(const QString &value);
    void setDateFormat(const QString &value);
    void setTimeFormat(const QString &value);
    void setDatetimeFormat(const QString &value);

    // The two loads that onInit starts.
    QCoro::Task<> fetch();
    QCoro::Task<> loadCountries();

    // Reads the settings of the store a member has just signed in to: the start-up
    // read only knows the store id stored before the run began. Once the row is in
    // (or known to be missing) it replaces the previous store's settings whole, so a
    // store without a row gets the defaults and no screen shows a mix.
    QCoro::Task<> reloadSettingsForStore(QString storeId);

    // Writes the ten settings to the store's row; on success closes the screen with
    // true after a second.
    QCoro::Task<bool> save();
    Q_INVOKABLE void saveSettings();

    Q_INVOKABLE void onCountryChanged(const QString &iso);
    Q_INVOKABLE void filterOptions(const QStringList &options, const QString &query);
    Q_INVOKABLE void resetFilter(const QStringList &options);
    Q_INVOKABLE QString getLocaleDisplayName(const QString &locale) const;
    Q_INVOKABLE QVariantMap countryByIso(const QString &iso) const;

    // The selector sheet of the localisation screen. `kind` is "country", "date",
    // "time" or "datetime"; the choice is applied when the sheet closes with one.
    Q_INVOKABLE void openSelector(const QString &kind);
    QCoro::Task<> showSelector(QString kind);
    // Country options are written "IN|India"; the sheet shows the country's name.
    QStringList countryOptions() const;
    Q_INVOKABLE QString optionLabel(const QString &option) const;
    Q_INVOKABLE QString optionFlagUrl(const QString &option) const;

    // What the start-up read does with the store's row once it has arrived.
    void applyRow(const LocalisationModel &row);

    // The country the current locale (else time zone) belongs to, if any.
    std::optional<CountyModel> resolveCountryFromCurrent() const;

    LocalisationServices &services() { return *services_; }

signals:
    void isSavingChanged();
    void localeChanged();
    void timeZoneChanged();
    void currencyCodeChanged();
    void currencySymbolChanged();
    void currencyFormatChanged();
    void integerFormatChanged();
    void decimalFormatChanged();
    void percentFormatChanged();
    void dateFormatChanged();
    void timeFormatChanged();
    void datetimeFormatChanged();
    void searchQueryChanged();
    void filteredOptionsChanged();
    void countriesChanged();
    void selectedCountryIsoChanged();
    void selectedCountryNameChanged();

private:
    QCoro::Task<> loadRow(std::optional<QString> storeId);
    void syncSelectedCountry();
    void applyCountry(const CountyModel &country);
    void clearSettings();
    // The signed-in session carries the store's currency and clock as they stand here.
    void shareRegion();
    void setSaving(bool value);
    void setSelectedCountryIso(const QString &value);
    void setSelectedCountryName(const QString &value);
    void assign(QString &field, const QString &value, void (LocalisationController::*changed)());

    std::unique_ptr<LocalisationServices> services_;
    bool isSaving_ = false;
    int loadsInFlight_ = 0;
    quint64 rowGeneration_ = 0;
    QString locale_;
    QString timeZone_;
    QString currencyCode_;
    QString currencySymbol_;
    QString currencyFormat_;
    QString integerFormat_;
    QString decimalFormat_;
    QString percentFormat_;
    QString dateFormat_;
    QString timeFormat_;
    QString datetimeFormat_;
    QString searchQuery_;
    QStringList filteredOptions_;
    QList<CountyModel> countries_;
    QString selectedCountryIso_;
    QString selectedCountryName_;
};

} // namespace orvek
