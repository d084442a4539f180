/*
 * Counts and stores completions through a bare pointer, so the outcome must outlive the callback.
 */
#include "attachoutcome.h"

PZAttachTask::Completion recording(AttachOutcome *outcome)
{
    return [outcome](bool successful, const platform::Error &error) {
        ++outcome->completions;
        outcome->successful = successful;
        outcome->error = error;
    };
}
