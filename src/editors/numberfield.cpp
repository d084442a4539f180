#include "editors/numberfield.h"

PZInspectorProperty *PZMakeNumberField(QObject *, const PZNumberFieldSettings &)
{
    return nullptr;
}
