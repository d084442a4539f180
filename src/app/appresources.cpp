#include "app/appresources.h"

#include <QtGlobal>

// Resources of a static library are registered by hand, from outside any namespace.
static void registerAppResources()
{
    Q_INIT_RESOURCE(appresources);
}

void PZRegisterAppResources()
{
    static const bool registered = (registerAppResources(), true);
    Q_UNUSED(registered);
}
