#pragma once

class QObject;

namespace orvek {

QObject *loyaltyMembershipsBinding();

} // namespace orvek
