#pragma once

class PZGrowingTextField;

// Told when the selection or the caret of a growing text field moves; a field forwards this to
// its delegate when the delegate implements this interface.
class PZGrowingTextFieldDelegate
{
public:
    virtual ~PZGrowingTextFieldDelegate() = default;
    virtual void textViewDidChangeSelection(PZGrowingTextField *field) = 0;
};
