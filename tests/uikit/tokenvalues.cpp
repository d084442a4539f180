/*
 * Builds a plain string list that a test can compare directly.
 */
#include "tokenvalues.h"

QStringList tokenValues(const PZTokenList &tokens)
{
    QStringList result;
    for (const PZToken &token : tokens)
        result.append(token.value());
    return result;
}
