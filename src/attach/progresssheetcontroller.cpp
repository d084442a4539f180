#include "attach/progresssheetcontroller.h"

#include "platform/guardedcall.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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
    connect(m_button, &QPushButton::clicked, this,
        [this] { platform::guardedCall("progress sheet cancel", [this] { cancel(); }); });

    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(m_progressIndicator, 1, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(m_textField);
    layout->addLayout(row);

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
    platform::guardedCall("progress sheet cancel", [this] { cancel(); });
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
