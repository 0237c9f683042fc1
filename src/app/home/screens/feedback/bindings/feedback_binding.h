/*
 * Declares the functions that supply the feedback and contact-support controllers.
 */
#pragma once

class QObject;

namespace orvek {

QObject *feedbackBinding();
QObject *contactSupportBinding();

} // namespace orvek
