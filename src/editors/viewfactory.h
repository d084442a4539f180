#pragma once

class PZGrowingTextField;
class PZGrowingTokenField;
class PZTokenField;
class PZView;
class QLabel;

// Makes the fields and labels of the date-format editors in the inspector's small control
// look: the small control-content font, dark gray text, stretching horizontally with their
// row. Each view is new and belongs to the caller.
class PZViewFactory
{
public:
    PZViewFactory() = delete;

    // A thin frame in the platform's gray, for separating columns.
    static PZView *newVerticalSeparator();
    // Text that cannot be edited, without frame or background, white 0.2.
    static QLabel *newLabel();
    static QLabel *newControlBottomLabel();
    static QLabel *newLeftAlignedLabel();
    // A left-aligned growing field whose text wraps.
    static PZGrowingTextField *newTextField();
    // The same, selectable but not editable, without frame or background.
    static PZGrowingTextField *newNoneditableTextField();
    // A left-aligned growing token field whose tokens wrap.
    static PZGrowingTokenField *newTokenField();
    // A token field of rounded tokens on one line, selectable (and so draggable) but not
    // editable, without frame or background.
    static PZTokenField *newNoneditableTokenField();
};
