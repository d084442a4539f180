#pragma once

#include <QString>

class QLabel;

// The caption under a geometry or list editor's control: small text in dark grey, centred,
// not editable, that yields its width to its neighbours.
QLabel *PZMakeCaption(const QString &text);
