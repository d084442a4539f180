#pragma once

#include "platform/valuetypes.h"

// Rich texts as large as real applications hold, for the tests and benchmarks that show them.
namespace testkit {

// One line of the given length with no place to break it, as a log view or a data view holds
// encoded data, in one run of one font.
platform::AttributedString oneLineText(qsizetype length);

// One character per run, run n taking the attribute set n modulo the count: each set a colour,
// a font size and a kerning of its own.
platform::AttributedString textOfRuns(qsizetype runs, int attributeSets);

} // namespace testkit
