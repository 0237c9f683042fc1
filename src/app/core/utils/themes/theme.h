#pragma once

#include "core/utils/themes/app_themes.h"
#include "core/utils/themes/platform_appearance.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace orvek {

// The theme in use, for every view: `Theme.primary`, `Theme.text`,
// `Theme.textStyles.titleLarge` … It starts by following the platform's light or
// dark setting; the theme switch makes it explicitly light or dark, and the next
// platform switch sets it to the platform's choice again.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor error READ error NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor screenBackground READ screenBackground NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor hint READ hint NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor bottomNavigation READ bottomNavigation NOTIFY changed)
    Q_PROPERTY(QColor listIcon READ listIcon NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QVariantMap textStyles READ textStyles NOTIFY changed)
    Q_PROPERTY(QVariantMap textStyleColors READ textStyleColors NOTIFY changed)
    Q_PROPERTY(int cornerRadius READ cornerRadius CONSTANT)
    Q_PROPERTY(int floatingButtonClearance READ floatingButtonClearance CONSTANT)
    Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)
public:
    enum Mode { FollowPlatform, Light, Dark };
    Q_ENUM(Mode)

    static AppTheme &instance();
    static AppTheme *create(QQmlEngine *, QJSEngine *);

    // Tests replace the platform with a scripted one; null goes back to the palette.
    void setPlatform(PlatformAppearance *platform);
    PlatformAppearance *platform() const { return platform_; }

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    bool dark() const { return theme_.dark; }
    const ThemeData &current() const { return theme_; }

    // The controller of the sun-and-moon switch: the first switch registers it with
    // the route it appears on, later ones find it.
    Q_INVOKABLE QObject *switchController();

    QColor primary() const { return theme_.primary; }
    QColor onPrimary() const { return theme_.onPrimary; }
    QColor secondary() const { return theme_.secondary; }
    QColor error() const { return theme_.error; }
    QColor surface() const { return theme_.surface; }
    QColor background() const { return theme_.background; }
    QColor screenBackground() const { return theme_.screenBackground; }
    QColor text() const { return theme_.text; }
    QColor secondaryText() const { return theme_.secondaryText; }
    QColor hint() const { return theme_.hint; }
    QColor border() const { return theme_.border; }
    QColor bottomNavigation() const { return theme_.bottomNavigation; }
    QColor listIcon() const { return theme_.listIcon; }
    QString fontFamily() const { return theme_.fontFamily; }
    QVariantMap textStyles() const { return theme_.textStyles; }
    QVariantMap textStyleColors() const { return theme_.textStyleColors; }
    int cornerRadius() const { return 10; }
    // The room a list leaves below its last row, so that the round add button floating
    // over it (56 high, 24 from the edge) never covers that row's buttons.
    int floatingButtonClearance() const { return 88; }
    int dialogRadius() const { return 16; }

signals:
    void changed();
    // The platform switched between light and dark.
    void platformBrightnessChanged(bool dark);

private:
    AppTheme();
    void onPlatformChanged();
    void apply();

    QPointer<PlatformAppearance> platform_;
    PlatformAppearance *ownPlatform_ = nullptr;
    Mode mode_ = FollowPlatform;
    ThemeData theme_;
};

} // namespace orvek
