#include "attach/progresssheetcontroller.h"

#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "uikit/stacklayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

PZProgressSheetController::PZProgressSheetController(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);

    m_textField = new QLabel(this);
    m_textField->setTextFormat(Qt::PlainText);
    QFont bold = m_textField->font();
    bold.setBold(true);
    m_textField->setFont(bold);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_textField->setMinimumHeight(m_textField->fontMetrics().height());

    m_button = new QPushButton(tr("Cancel"), this);
    m_button->setDefault(true);
    m_button->installEventFilter(this);
    platform::connectEntry("progress sheet cancel", m_button, &QPushButton::clicked, this,
        &PZProgressSheetController::cancel);

    // The text above a row of the bar, which takes the row's width, and the button, both
    // centred on the row's height.
    auto *row = new QWidget(this);
    m_progressIndicator->setParent(row);
    m_button->setParent(row);
    auto *rowLayout = new StackLayout(Qt::Horizontal, row);
    rowLayout->setStackSpacing(20);
    rowLayout->adoptChildren();
    StackLayout::ItemRule bar;
    bar.huggingPriority = 1;
    bar.crossLength = m_progressIndicator->sizeHint().height();
    rowLayout->setRule(m_progressIndicator, bar);
    StackLayout::ItemRule button;
    button.crossLength = m_button->sizeHint().height();
    rowLayout->setRule(m_button, button);

    auto *layout = new StackLayout(Qt::Vertical, this);
    layout->setMargins(QMarginsF(20, 16, 20, 20));
    layout->setStackSpacing(12);
    layout->adoptChildren();

    installEventFilter(this);
    setFixedSize(400, qMax(100, sizeHint().height()));
}

PZProgressSheetController::~PZProgressSheetController() = default;

void PZProgressSheetController::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    showLabel();
    Q_EMIT labelChanged();
}

void PZProgressSheetController::setProgress(quint64 progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

void PZProgressSheetController::setCompleteProgress(quint64 completeProgress)
{
    if (completeProgress == m_completeProgress)
        return;
    m_completeProgress = completeProgress;
    Q_EMIT completeProgressChanged();
}

void PZProgressSheetController::cancel()
{
    if (m_cancelBlock)
        m_cancelBlock();
}

void PZProgressSheetController::reject()
{
    // Escape enters here from the event loop, and so does closing every window when the
    // application quits, which may itself run within a guarded entry.
    platform::isolatedCall("progress sheet cancel", [this] { cancel(); });
}

void PZProgressSheetController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_shownTimer.start();
    m_button->setFocus();
}

void PZProgressSheetController::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    showLabel();
}

void PZProgressSheetController::showLabel()
{
    m_textField->setText(
        m_textField->fontMetrics().elidedText(m_label, Qt::ElideRight, m_textField->width()));
    m_textField->setToolTip(m_textField->text() == m_label ? QString() : m_label);
}

bool PZProgressSheetController::isStrayReturn(const QKeyEvent *event) const
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    return event->isAutoRepeat() || !m_shownTimer.isValid()
        || m_shownTimer.elapsed() < QApplication::doubleClickInterval();
}

bool PZProgressSheetController::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == this || watched == m_button) && event->type() == QEvent::KeyPress
        && isStrayReturn(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
