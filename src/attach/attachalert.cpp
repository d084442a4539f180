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
    alert->setText(error
            ? error.localizedDescription()
            : QCoreApplication::translate("PZAttachTask", "Could not attach to application"));
    alert->setStandardButtons(QMessageBox::Ok);
    PZSheet::beginSheetModalForWindow(alert, window, [](int) {});
    return alert;
}
