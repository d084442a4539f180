#pragma once

#include "uikit/growingtextedit.h"

// A text field that wraps its text and grows by whole lines: the editors of strings and the
// inspector's plain fields use it. It looks like a single-line field while its text fits.
class PZGrowingTextField : public PZGrowingTextEdit
{
    Q_OBJECT

public:
    explicit PZGrowingTextField(QWidget *parent = nullptr);
};
