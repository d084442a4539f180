#pragma once

#include "editors/dateformatbehavior.h"
#include "editors/datesymboltype.h"

#include <QLatin1StringView>
#include <QList>

// One entry of a token's menu of variants, as data. The token menus of both behaviours are
// built from these tables.
struct PZDateFormatVariant
{
    enum Kind {
        Sample, // titled with the sample date formatted by the pattern
        PaddedSample, // the same, with " (Padded)" appended
        Titled, // a fixed title; inserts the pattern
        Header, // a fixed title; disabled, no pattern
        Separator,
    };

    Kind kind = Separator;
    QLatin1StringView pattern;
    // Untranslated English title (translation context "PZDateFormatVariant").
    const char *title = nullptr;
};

// The variants offered for a token of the type, in menu order; empty for a type without menu.
QList<PZDateFormatVariant> PZDateFormatVariants(
    PZDateFormatBehavior behavior, PZDateSymbolType type);
