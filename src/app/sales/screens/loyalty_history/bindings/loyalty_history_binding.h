#pragma once

class QObject;

namespace orvek {

QObject *loyaltyHistoryBinding();

} // namespace orvek
