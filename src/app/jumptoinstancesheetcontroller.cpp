/*
 * Asks for a 64-bit address in a dialog that is built once and reused. window() makes the dialog
 * and its field together, so code that writes to the field calls it first, while instance() copes
 * with a missing field. The two buttons lead to confirm and cancel, which both close through
 * end(). The delegate is a plain pointer and must be reset if it goes first.
 */
#include "app/jumptoinstancesheetcontroller.h"

#include "observation/sheet.h"
#include "platform/connectentry.h"
#include "uikit/stacklayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PZJumpToInstanceSheetController::PZJumpToInstanceSheetController(QObject *parent)
    : QObject(parent)
{ }

PZJumpToInstanceSheetController::~PZJumpToInstanceSheetController()
{
    // The dialog has no parent, so it is deleted here; the pointer is null if it was never built
    // or has already gone.
    delete m_window.data();
}

std::optional<quint64> PZJumpToInstanceSheetController::instance() const
{
    if (!m_field)
        return std::nullopt;
    QString text = m_field->text().trimmed();
    bool ok = false;
    quint64 value = 0;
    // Only the prefix selects hexadecimal: "0x1F" and "31" both give 31, while a bare "1F" is read
    // as decimal and fails. Empty text and numbers beyond 64 bits also leave ok false.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toULongLong(&ok, 16);
    else
        value = text.toULongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

void PZJumpToInstanceSheetController::setInstance(std::optional<quint64> instance)
{
    // Called for its effect: it makes the field if there is none yet. The text written next reads
    // back through instance(), as 31 becomes "0x1f".
    window();
    m_field->setText(instance ? QStringLiteral("0x%1").arg(*instance, 0, 16) : QString());
}

QDialog *PZJumpToInstanceSheetController::window()
{
    // Reusing the dialog is what keeps the last address entered.
    if (m_window)
        return m_window;
    auto *dialog = new QDialog;
    dialog->setWindowTitle(tr("Jump to Instance"));
    // The field on a row with its label, the buttons under it.
    auto *layout = new StackLayout(Qt::Vertical, dialog);
    layout->setMargins(QMarginsF(20, 20, 20, 20));
    layout->setStackSpacing(16);
    auto *row = new QWidget(dialog);
    auto *rowLayout = new StackLayout(Qt::Horizontal, row);
    rowLayout->setStackSpacing(8);
    auto *label = new QLabel(tr("Instance:"), row);
    auto *field = new QLineEdit(row);
    field->setPlaceholderText(QStringLiteral("0x0000000000000000"));
    field->setMinimumWidth(220);
    label->setBuddy(field);
    rowLayout->addWidget(label);
    rowLayout->addWidget(field);
    StackLayout::ItemRule onTheFieldsBaseline;
    onTheFieldsBaseline.baselineAnchor = field;
    rowLayout->setRule(label, onTheFieldsBaseline);
    StackLayout::ItemRule fills;
    fills.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    rowLayout->setRule(field, fills);
    layout->addWidget(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    // As the default button, Jump is also what Enter presses.
    buttons->addButton(tr("Jump"), QDialogButtonBox::AcceptRole)->setDefault(true);
    layout->addWidget(buttons);
    platform::connectEntry("PZJumpToInstanceSheetController", buttons, &QDialogButtonBox::accepted,
        this, &PZJumpToInstanceSheetController::confirm);
    platform::connectEntry("PZJumpToInstanceSheetController", buttons, &QDialogButtonBox::rejected,
        this, &PZJumpToInstanceSheetController::cancel);
    m_window = dialog;
    m_field = field;
    return dialog;
}

void PZJumpToInstanceSheetController::beginSheetModalForWindow(QWidget *parentWindow)
{
    // window() runs before the field is touched below. The completion does nothing because the
    // result travels through confirm and the delegate.
    PZSheet::beginSheetModalForWindow(window(), parentWindow, [](int) {});
    // The kept address is selected so that typing replaces it.
    m_field->selectAll();
    m_field->setFocus();
}

void PZJumpToInstanceSheetController::cancel()
{
    end();
}

void PZJumpToInstanceSheetController::confirm()
{
    const std::optional<quint64> address = instance();
    if (!address)
        return;
    // The address was read before the sheet ends, and the delegate comes last because it acts on
    // the main window.
    end();
    if (m_delegate)
        m_delegate->jumpToInstanceSheetControllerDidJumpToInstance(this, *address);
}

void PZJumpToInstanceSheetController::end()
{
    if (!m_window)
        return;
    // A dialog with a completion was begun as a sheet and must end as one; one shown by itself is
    // just closed.
    if (PZSheet::completionBlock(m_window))
        PZSheet::endSheetWithReturnCode(m_window, 0);
    else
        m_window->close();
}
