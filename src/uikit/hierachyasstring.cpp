/*
 * Hands the view to PZWidgetTreeDescription and returns its text unchanged.
 */
#include "uikit/hierachyasstring.h"

#include "observation/widgetdescription.h"

QString PZHierachyAsString(const QWidget *view)
{
    return PZWidgetTreeDescription(view);
}
