#include "attach/attachalert.h"

#include "uikit/alert.h"

#include <QCoreApplication>
#include <QMessageBox>

QMessageBox *PZPresentAttachError(QWidget *window, const platform::Error &error)
{
    return PZAlert::showErrorSheetForWindow(window,
        error ? error.localizedDescription()
              : QCoreApplication::translate("PZAttachTask", "Could not attach to application"));
}
