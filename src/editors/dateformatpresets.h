#pragma once

#include "editors/dateformatbehavior.h"

#include <QLatin1StringView>
#include <QList>

// A read-only token offered under a basic editor's field, with its label.
struct PZDateFormatTokenPreset
{
    QLatin1StringView token;
    // Untranslated English label (translation context "PZDateFormatPreset").
    const char *label = nullptr;
};

// The preset tokens of the basic editor of the behaviour, in display order.
QList<PZDateFormatTokenPreset> PZDateFormatTokenPresets(PZDateFormatBehavior behavior);

// The whole formats listed by the advanced editor of the behaviour, in display order.
QList<QLatin1StringView> PZDateFormatPresets(PZDateFormatBehavior behavior);
