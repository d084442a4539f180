#pragma once

#include "platform/valuetypes.h"

// A debugging aid for telling objects apart: a colour made from an object's address, the same
// for the same object as long as it lives. Red is the address's lowest byte, green the next,
// blue the third.
platform::Color PZColorForReference(const void *reference, double alpha = 1.0);
