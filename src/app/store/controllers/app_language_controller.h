#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The interface language: "en" unless the device's stored language names another.
// Screens are laid out right to left for Arabic.
class AppLanguageController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered with the permanent controllers")
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
public:
    explicit AppLanguageController(QString language = QStringLiteral("en"), QObject *parent = nullptr);

    QString language() const { return language_; }
    bool rightToLeft() const { return language_ == QLatin1String("ar"); }

    void onInit() override;
    QCoro::Task<> loadSavedLanguage();

signals:
    // The translations and the root follow this (see registerPermanentControllers).
    void languageChanged(const QString &language);

private:
    void setLanguage(const QString &language);

    QString language_;
};

} // namespace orvek
