#pragma once

#include "platform/error.h"

class QMessageBox;
class QWidget;

// Shows a failed attach as the application's error sheet on the window: "Error" over the error's
// text, or over "Could not attach to application" when the attach named none. Part of the text
// comes from the target (its loader's reason), so it is shown as plain text, never read as
// markup. The alert deletes itself when it closes.
QMessageBox *PZPresentAttachError(QWidget *window, const platform::Error &error);
