/*
 * Turns the three lowest bytes of an address into colour channels.
 */
#include "observation/referencecolor.h"

#include <cstdint>

platform::Color PZColorForReference(const void *reference, double alpha)
{
    const auto address = reinterpret_cast<std::uintptr_t>(reference);
    // For an address ending in 12ff80, byte(0) is 128/255, about 0.5, and byte(1) is 1.0.
    const auto byte
        = [address](int index) { return double((address >> (8 * index)) & 0xff) / 255.0; };
    return platform::Color::rgb(byte(0), byte(1), byte(2), alpha);
}
