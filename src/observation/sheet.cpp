/*
 * Runs a dialog as a sheet and reports its end to a completion. Two associated values on the
 * dialog, the completion and the signal connection, carry the state from
 * beginSheetModalForWindow() to sheetDidEnd(), which the dialog's finished signal triggers.
 */
#include "observation/sheet.h"

#include "objectmodel/associatedvalues.h"
#include "platform/assertion.h"
#include "platform/connectentry.h"

namespace PZSheet {
namespace {

// The keys are told apart by address, so their equal values do not matter.
const char completionKey = 0;
const char connectionKey = 0;

// The sheet's end: the dialog is already hidden by QDialog::done().
void sheetDidEnd(QDialog *sheet, int returnCode)
{
    // Each begin connects anew; without this, a dialog shown a second time would run sheetDidEnd()
    // twice at its end.
    QObject::disconnect(platform::associatedValue<QMetaObject::Connection>(sheet, &connectionKey));
    platform::setAssociatedValue(sheet, &connectionKey, {});
    const Completion completion = completionBlock(sheet);
    PZAssert(completion, QStringLiteral("Missing completion block"));
    completion(returnCode);
    // Cleared only after the completion returns, so the completion cannot itself begin a new sheet
    // on this dialog: one would still be stored.
    setCompletionBlock(sheet, nullptr);
}

} // namespace

void beginSheetModalForWindow(QDialog *sheet, QWidget *window, Completion completion)
{
    PZParameterAssert(sheet);
    PZParameterAssert(window);
    PZParameterAssert(completion);
    PZAssert(!completionBlock(sheet), QStringLiteral("Completion block already registered"));
    setCompletionBlock(sheet, std::move(completion));
    // The flags are passed along because setParent() without them resets the window flags, and the
    // dialog would become a plain child widget.
    if (sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags());
    const QMetaObject::Connection connection = platform::connectEntry("PZSheet", sheet,
        &QDialog::finished, sheet, [sheet](int code) { sheetDidEnd(sheet, code); });
    platform::setAssociatedValue(sheet, &connectionKey, connection);
    sheet->open();
}

void endSheetWithReturnCode(QDialog *sheet, int returnCode)
{
    PZParameterAssert(sheet);
    sheet->done(returnCode);
}

Completion completionBlock(const QDialog *sheet)
{
    return platform::associatedValue<Completion>(sheet, &completionKey);
}

void setCompletionBlock(QDialog *sheet, Completion completion)
{
    if (completion)
        platform::setAssociatedValue(sheet, &completionKey, std::move(completion));
    else
        platform::setAssociatedValue(sheet, &completionKey, {});
}

} // namespace PZSheet
