/*
 * Holds the bar's display values, each setter handing its field, the new value and that field's
 * own signal to one helper. The setters are independent of one another.
 */
#include "widgets/top_bar_state.h"

#include "core/assign_property.h"

namespace orvek {

void TopBarState::setStoreName(const QString &name)
{
    assignProperty(this, storeName_, name, &TopBarState::storeNameChanged);
}

// Leaves the connecting flag, device name and weight text as they were, so a caller ending a
// connection must reset those itself.
void TopBarState::setScaleConnected(bool connected)
{
    assignProperty(this, scaleConnected_, connected, &TopBarState::scaleConnectedChanged);
}

void TopBarState::setScaleConnecting(bool connecting)
{
    assignProperty(this, scaleConnecting_, connecting, &TopBarState::scaleConnectingChanged);
}

void TopBarState::setDeviceName(const QString &name)
{
    assignProperty(this, deviceName_, name, &TopBarState::deviceNameChanged);
}

void TopBarState::setWeightText(const QString &text)
{
    assignProperty(this, weightText_, text, &TopBarState::weightTextChanged);
}

void TopBarState::setTableBoardShown(bool shown)
{
    assignProperty(this, tableBoardShown_, shown, &TopBarState::tableBoardShownChanged);
}

} // namespace orvek
