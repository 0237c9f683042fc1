/*
 * Offers the configured promotion addresses and logo addresses to QML as a singleton. The getters
 * store nothing and ask the configuration classes on each call, but the properties are CONSTANT,
 * so QML bindings are not told if a value changes later.
 */
#pragma once

#include "core/utils/api_list.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The promotion links of the configuration, for the menu's carousel.
class Promotions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString tamziWebsite READ tamziWebsite CONSTANT)
    Q_PROPERTY(QString tamziLogoUrl READ tamziLogoUrl CONSTANT)
    Q_PROPERTY(QString orvekInvoiceUrl READ orvekInvoiceUrl CONSTANT)
    Q_PROPERTY(QString orvekInvoiceLogoUrl READ orvekInvoiceLogoUrl CONSTANT)
public:
    using QObject::QObject;

    static QString tamziWebsite() { return Tamzi::website(); }
    static QString tamziLogoUrl() { return Tamzi::logoUrl(); }
    static QString orvekInvoiceUrl() { return OrvekInvoice::orvekInvoiceUrl(); }
    static QString orvekInvoiceLogoUrl() { return OrvekInvoice::orvekInvoiceLogoUrl(); }
};

} // namespace orvek
