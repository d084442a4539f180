#include "attach/attachlog.h"

Q_LOGGING_CATEGORY(attachLog, "ocellan.attach", QtInfoMsg)
