#pragma once

#include <QString>

#include <functional>

namespace testkit {

// The reason of the internal-inconsistency assertion the work raises; empty when it raises none.
// A test compares it with the text it expects, so that a missing assertion fails the comparison.
QString assertionFailureOf(const std::function<void()> &work);

} // namespace testkit
