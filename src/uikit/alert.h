#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace platform {
class UserDefaults;
}

// The application's messages: an alert shown as a sheet on a window (window-modal, opened
// with open()), answered through blocks. Buttons are numbered from 0 in the order they are
// added: the other buttons in the caller's order, then the cancel button last. The first
// added button is the default (rightmost, answered by Return), the others stand to its left in
// the order added, so the cancel button is leftmost. Escape and the window's close button end
// the alert with the cancel button; without one they do nothing.
//
// With a suppression title and key the alert shows a check box; ending it with the box on
// stores the button's index under the key in the user defaults, and every later call with
// that key answers from the stored index at once, without showing anything.
//
// Every text is shown as plain text: parts of it may come from a target.
namespace PZAlert {

enum Style { WarningStyle = 0, InformationalStyle = 1, CriticalStyle = 2 };

using DismissBlock = std::function<void(int buttonIndex)>;
using CancelBlock = std::function<void()>;
using Completion = std::function<void(int returnCode)>;

// The return code of the first added button; the others follow.
inline constexpr int FirstButtonReturn = 1000;

struct Options
{
    QString message;
    QString informativeText;
    Style style = WarningStyle;
    QString suppressionTitle;
    QString suppressionDefaultsKey;
    QString cancelButtonTitle;
    QStringList otherButtonTitles;
    DismissBlock onDismiss;
    CancelBlock onCancel;
    // The defaults that keep the remembered answers; null: the standard ones.
    platform::UserDefaults *defaults = nullptr;
};

// Shows the alert on the window, or replays a stored answer and answers null. Window, message
// and informative text are required.
QMessageBox *showSheetModalForWindow(QWidget *window, const Options &options);

// Begins the alert as a sheet on the window; the completion receives FirstButtonReturn plus
// the index of the button that ended it. One completion at a time.
void beginSheetModalForWindow(QMessageBox *alert, QWidget *window, Completion completion);

// The one shape of an error the application shows: the heading "Error" over the text, a
// warning, and one "OK" button; shown as showSheetModalForWindow shows an alert.
QMessageBox *showErrorSheetForWindow(QWidget *window, const QString &text);

// The buttons of an alert made by showSheetModalForWindow, in the order they were added.
QList<QAbstractButton *> buttons(const QMessageBox *alert);

} // namespace PZAlert
