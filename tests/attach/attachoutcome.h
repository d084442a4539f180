#pragma once

#include "attach/attachtask.h"
#include "platform/error.h"

// What one attach reported; the completion must come exactly once.
struct AttachOutcome
{
    int completions = 0;
    bool successful = false;
    platform::Error error;
};

// A completion that records into the outcome.
PZAttachTask::Completion recording(AttachOutcome *outcome);
