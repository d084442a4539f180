#pragma once

#include "platform/valuetypes.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

// How the inspector reads a font value: its family and face (style) and its size. A name this
// machine knows as a family is that family in its regular face; otherwise a name of the form
// "Family-Face" (as targets name their fonts) is split at its last hyphen; anything else is a
// family of its own. The value itself is never changed by reading it, so a font that does not
// exist here goes back to the target as it came.
struct FontDescription
{
    QString family;
    QString face;
    double size = 0;

    static QString regularFace();

    static FontDescription fromFont(const platform::Font &font);
    // The name a font of this family and face goes by: the family alone for the regular face.
    platform::Font toFont() const;

    // "Family Face Size", the face left out when regular and the size rounded to a whole
    // number: "Lucida Grande 13", "Helvetica Bold 12".
    QString text() const;

    // A font read back from its text as a person types it: "Family Face Size", the face and
    // the size optional. A family of this machine is read with the face after it where it has
    // that face (in any case); any other name is a family of its own, as the target may have
    // it. Without a size, the given one (none where it is 0). Nothing for a text without a name
    // or with a size that is none, or past the largest size.
    static std::optional<FontDescription> fromText(const QString &text, double size);
    static constexpr double maximumSize = 9999;

    // The nearest font of this machine, for drawing.
    QFont toQFont() const;
    static FontDescription fromQFont(const QFont &font);

    // This machine's families, sorted without regard to case.
    static QStringList families();
    // The faces of the family that draws a family here (an alias's real family), sorted
    // likewise; a family not here offers none.
    static QStringList faces(const QString &family);
};
