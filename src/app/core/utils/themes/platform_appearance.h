#pragma once

#include <QObject>

namespace orvek {

// Whether the platform is set to a dark appearance, and when that changes. Qt 6.4
// has no colour-scheme setting, so the real one judges the platform's window colour.
class PlatformAppearance : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isDark() const = 0;

signals:
    void changed();
};

// Reads the application palette and follows its changes.
class PalettePlatformAppearance : public PlatformAppearance
{
    Q_OBJECT
public:
    explicit PalettePlatformAppearance(QObject *parent = nullptr);
    bool isDark() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool lastDark_ = false;
};

} // namespace orvek
