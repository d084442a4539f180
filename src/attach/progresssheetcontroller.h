#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;

// The small sheet that covers the main window while an attach runs: a bold one-line label, an
// animated progress bar and a Cancel button that runs the owner's block. It knows nothing of
// attaching: the owner fills it in, shows it (PZSheet::beginSheetModalForWindow) and ends it
// (PZSheet::endSheetWithReturnCode); Cancel, Return, Escape and the window's close button only
// run the block, and the sheet stays until its owner ends it.
class PZProgressSheetController : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(quint64 progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(quint64 completeProgress READ completeProgress WRITE setCompleteProgress NOTIFY
            completeProgressChanged)

public:
    using CancelBlock = std::function<void()>;

    explicit PZProgressSheetController(QWidget *parent = nullptr);
    ~PZProgressSheetController() override;

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // The owner's count of the work done and to do. The bar animates without showing them,
    // as an indeterminate bar does.
    quint64 progress() const { return m_progress; }
    void setProgress(quint64 progress);
    quint64 completeProgress() const { return m_completeProgress; }
    void setCompleteProgress(quint64 completeProgress);
    CancelBlock cancelBlock() const { return m_cancelBlock; }
    void setCancelBlock(CancelBlock block) { m_cancelBlock = std::move(block); }

    QLabel *textField() const { return m_textField; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QPushButton *button() const { return m_button; }

    // Runs the cancel block when one is set.
    void cancel();
    void reject() override;

Q_SIGNALS:
    void labelChanged();
    void progressChanged();
    void completeProgressChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLabel();
    // A Return that reaches the sheet while a Return pressed for the window before it is still
    // going on (a held key repeating, a double press) does not cancel.
    bool isStrayReturn(const QKeyEvent *event) const;

    QString m_label;
    quint64 m_progress = 0;
    quint64 m_completeProgress = 0;
    CancelBlock m_cancelBlock;
    QLabel *m_textField = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QPushButton *m_button = nullptr;
    QElapsedTimer m_shownTimer;
};
