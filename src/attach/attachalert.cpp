#include "attach/attachalert.h"

#include "observation/sheet.h"

#include <QCoreApplication>
#include <QMessageBox>

QMessageBox *PZPresentAttachError(QWidget *window, const platform::Error &error)
{
    auto *alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    if (error) {
        alert->setText(error.localizedDescription());
    } else {
        // Headed like the shell's other messages.
        alert->setText(QCoreApplication::translate("PZAttachTask", "Error"));
        alert->setInformativeText(
            QCoreApplication::translate("PZAttachTask", "Could not attach to application"));
    }
    alert->setStandardButtons(QMessageBox::Ok);
    PZSheet::beginSheetModalForWindow(alert, window, [](int) {});
    return alert;
}
