#pragma once

#include <QDialog>

#include <functional>

// A dialog shown as a sheet: window-modal on a parent window, opened with open() (never exec(),
// so sockets and timers keep running), with a completion that receives the return code when
// the sheet ends. The completion hangs on the dialog as an associated value; while one is
// stored the dialog is showing its sheet, and beginning another fails the assertion
// "Completion block already registered". The sheet ends through endSheetWithReturnCode() or
// whenever the dialog finishes otherwise (a rejection with Escape ends it with 0).
namespace PZSheet {

using Completion = std::function<void(int returnCode)>;

// Parents the dialog to the window when it is not already its child (Qt ties window modality
// to the parent), stores the completion and opens the dialog.
void beginSheetModalForWindow(QDialog *sheet, QWidget *window, Completion completion);
// Ends the sheet: hides the dialog, then runs the completion with the code and clears it.
void endSheetWithReturnCode(QDialog *sheet, int returnCode);

Completion completionBlock(const QDialog *sheet);
void setCompletionBlock(QDialog *sheet, Completion completion);

} // namespace PZSheet
