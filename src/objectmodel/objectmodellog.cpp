/*
 * Defines the module's logging category, with debug messages off by default.
 */
#include "objectmodel/objectmodellog.h"

Q_LOGGING_CATEGORY(objectmodelLog, "ocellan.objectmodel", QtInfoMsg)
