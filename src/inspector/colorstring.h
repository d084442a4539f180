#pragma once

#include "platform/valuetypes.h"

#include <QString>

// The text form of a colour in inspector descriptions and the built-in layout: a colour-space
// name followed by its fields, separated by single white-space characters, such as
// "NSCalibratedWhiteColorSpace 1 1" or "NSNamedColorSpace System gridColor". The numeric forms
// carry exactly one number per component plus alpha. A malformed text is a programming error
// in a literal or a description file and fails the assertion with its reason.
namespace colorstring {

platform::Color colorFromString(const QString &text);

} // namespace colorstring
