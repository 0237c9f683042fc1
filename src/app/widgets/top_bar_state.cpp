#include "widgets/top_bar_state.h"

namespace orvek {

namespace {

template<class T>
bool changeTopBarValue(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TopBarState::setStoreName(const QString &name)
{
    if (changeTopBarValue(storeName_, name))
        emit storeNameChanged();
}

void TopBarState::setScaleConnected(bool connected)
{
    if (changeTopBarValue(scaleConnected_, connected))
        emit scaleConnectedChanged();
}

void TopBarState::setScaleConnecting(bool connecting)
{
    if (changeTopBarValue(scaleConnecting_, connecting))
        emit scaleConnectingChanged();
}

void TopBarState::setDeviceName(const QString &name)
{
    if (changeTopBarValue(deviceName_, name))
        emit deviceNameChanged();
}

void TopBarState::setWeightText(const QString &text)
{
    if (changeTopBarValue(weightText_, text))
        emit weightTextChanged();
}

void TopBarState::setTableBoardShown(bool shown)
{
    if (changeTopBarValue(tableBoardShown_, shown))
        emit tableBoardShownChanged();
}

} // namespace orvek
