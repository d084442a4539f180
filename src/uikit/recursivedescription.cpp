/*
 * Hands the view to PZWidgetTreeDescription() and returns its text unchanged.
 */
#include "uikit/recursivedescription.h"

#include "observation/widgetdescription.h"

QString PZRecursiveDescription(const QWidget *view)
{
    return PZWidgetTreeDescription(view);
}
