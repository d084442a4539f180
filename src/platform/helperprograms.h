#pragma once

#include <QString>

// Where Ocellan's own helper programs lie: in <prefix>/libexec/ocellan/ beside an installed
// application, or in the build's libexec/ocellan/ beside a built one.
namespace platform {

// The program of that name in the first of those folders that has it, else where an install
// puts it; empty without an application object.
QString helperProgramPath(const QString &name);

} // namespace platform
