#pragma once

#include "objectmodel/responder.h"

namespace platform {

// What the application itself brings to the responder chain, after the window's controller and
// before the application delegate: "terminate", which quits. Quitting is the application's, not
// a command of its delegate, so it stays enabled whatever the delegate refuses.
class ApplicationResponder : public Responder
{
public:
    static constexpr QLatin1StringView TerminateAction { "terminate" };

    static ApplicationResponder *instance();

    ApplicationResponder();
};

} // namespace platform
