#pragma once

#include "uikit/token.h"

#include <QStringList>

// The values of tokens, in order, for comparing a token list with the expected one.
QStringList tokenValues(const PZTokenList &tokens);
