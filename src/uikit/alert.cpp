#include "uikit/alert.h"

#include "objectmodel/associatedvalues.h"
#include "observation/sheet.h"
#include "platform/assertion.h"
#include "platform/userdefaults.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace PZAlert {
namespace {

const char buttonsKey = 0;

// The narrowest and widest a text of an alert stands before it wraps.
constexpr int narrowestText = 260;
constexpr int widestText = 380;

QMessageBox::Icon iconForStyle(Style style)
{
    switch (style) {
    case InformationalStyle:
        return QMessageBox::Information;
    case CriticalStyle:
        return QMessageBox::Critical;
    case WarningStyle:
        break;
    }
    return QMessageBox::Warning;
}

// Runs the block that answers the button index; the cancel button is the last one.
void answer(const Options &options, int index, int buttonCount)
{
    const bool cancelled = !options.cancelButtonTitle.isNull() && index == buttonCount - 1;
    if (cancelled) {
        if (options.onCancel)
            options.onCancel();
    } else if (options.onDismiss) {
        options.onDismiss(index);
    }
}

// A short text stands on one line and a long one wraps at a width of its own, rather than
// at the width of a short heading.
void widenText(QMessageBox *alert, const QString &text)
{
    const char *name
        = alert->informativeText().isEmpty() ? "qt_msgbox_label" : "qt_msgbox_informativelabel";
    auto *label = alert->findChild<QLabel *>(QLatin1String(name));
    if (!label)
        return;
    int natural = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        natural = std::max(natural, label->fontMetrics().horizontalAdvance(line));
    label->setMinimumWidth(std::clamp(natural + 1, narrowestText, widestText));
}

bool replayStoredAnswer(const Options &options, platform::UserDefaults *defaults)
{
    if (options.suppressionDefaultsKey.isEmpty()
        || !defaults->contains(options.suppressionDefaultsKey))
        return false;
    const int stored = int(defaults->integerForKey(options.suppressionDefaultsKey));
    if (!options.cancelButtonTitle.isNull() && stored >= options.otherButtonTitles.size()) {
        if (options.onCancel)
            options.onCancel();
    } else if (options.onDismiss) {
        options.onDismiss(stored);
    }
    return true;
}

QMessageBox *createAlert(QWidget *window, const Options &options, bool suppressible)
{
    auto *alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(options.message);
    alert->setInformativeText(options.informativeText);
    if (auto *informative
        = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    alert->setIcon(iconForStyle(options.style));
    alert->setWindowTitle(options.message);
    if (suppressible)
        alert->setCheckBox(new QCheckBox(options.suppressionTitle, alert));

    QList<QAbstractButton *> added;
    for (const QString &title : options.otherButtonTitles)
        added.append(new QPushButton(title, alert));
    QAbstractButton *cancel = nullptr;
    if (!options.cancelButtonTitle.isNull()) {
        cancel = new QPushButton(options.cancelButtonTitle, alert);
        added.append(cancel);
    }
    // Action buttons stand in the order they are given to the box: leftmost first, so the
    // last added (the cancel button) goes in first and the first added last.
    for (auto button = added.crbegin(); button != added.crend(); ++button)
        alert->addButton(*button, QMessageBox::ActionRole);
    if (!added.isEmpty())
        alert->setDefaultButton(qobject_cast<QPushButton *>(added.constFirst()));
    if (cancel)
        alert->setEscapeButton(cancel);
    platform::setAssociatedValue(alert, &buttonsKey, added);
    widenText(alert, options.informativeText.isEmpty() ? options.message : options.informativeText);
    return alert;
}

} // namespace

QList<QAbstractButton *> buttons(const QMessageBox *alert)
{
    return platform::associatedValue<QList<QAbstractButton *>>(alert, &buttonsKey);
}

QMessageBox *showSheetModalForWindow(QWidget *window, const Options &options)
{
    PZParameterAssert(window);
    PZParameterAssertText(!options.message.isNull(), "message");
    PZParameterAssertText(!options.informativeText.isNull(), "text");
    platform::UserDefaults *defaults
        = options.defaults ? options.defaults : platform::UserDefaults::standardUserDefaults();
    if (replayStoredAnswer(options, defaults))
        return nullptr;

    const bool suppressible
        = !options.suppressionTitle.isEmpty() && !options.suppressionDefaultsKey.isEmpty();
    QMessageBox *alert = createAlert(window, options, suppressible);
    QPointer<platform::UserDefaults> defaultsHandle(defaults);
    beginSheetModalForWindow(
        alert, window, [alert, options, suppressible, defaultsHandle](int returnCode) {
            const int index = returnCode - FirstButtonReturn;
            const int buttonCount = int(buttons(alert).size());
            if (suppressible && defaultsHandle && alert->checkBox()
                && alert->checkBox()->isChecked()) {
                defaultsHandle->setValue(options.suppressionDefaultsKey, index);
                defaultsHandle->synchronize();
            }
            answer(options, index, buttonCount);
        });
    return alert;
}

QMessageBox *showErrorSheetForWindow(QWidget *window, const QString &text)
{
    Options options;
    options.message = QCoreApplication::translate("PZAlert", "Error");
    options.informativeText = text;
    options.cancelButtonTitle = QCoreApplication::translate("PZAlert", "OK");
    return showSheetModalForWindow(window, options);
}

void beginSheetModalForWindow(QMessageBox *alert, QWidget *window, Completion completion)
{
    PZParameterAssert(alert);
    PZParameterAssert(window);
    PZParameterAssert(completion);
    // The sheet ends with the button that was clicked; the close button and Escape click the
    // escape button, so a sheet without a clicked button can only end by the cancel button.
    PZSheet::beginSheetModalForWindow(
        alert, window, [alert, completion = std::move(completion)](int) {
            const QList<QAbstractButton *> added = buttons(alert);
            int index = int(added.indexOf(alert->clickedButton()));
            if (index < 0)
                index = int(added.size()) - 1;
            completion(FirstButtonReturn + index);
        });
}

} // namespace PZAlert
