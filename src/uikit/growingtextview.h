#pragma once

#include "uikit/focusringoverlayview.h"
#include "uikit/growingtextedit.h"

#include <QPointer>

// A borderless multi-line text view, meant to sit in a scroll view, whose preferred height
// follows its text (one point less than the text, as the row it sits in draws the last line's
// bottom edge). While it has the keyboard focus a focus ring is drawn around the enclosing
// scroll view; the placeholder stands in for empty text.
class PZGrowingTextView : public PZGrowingTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString placeholderString READ placeholderString WRITE setPlaceholderString NOTIFY
            placeholderStringChanged)

public:
    explicit PZGrowingTextView(QWidget *parent = nullptr);
    ~PZGrowingTextView() override;

    QString placeholderString() const { return placeholderText(); }
    void setPlaceholderString(const QString &placeholder);
    // Made on the first focus, kept for the view's life; in the view tree only while focused.
    PZFocusRingOverlayView *focusRingLayoutView() const { return m_focusRing; }

    QSize sizeHint() const override;

signals:
    void placeholderStringChanged();

protected:
    qreal heightForText(qreal height) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *ringHost() const;

    QPointer<PZFocusRingOverlayView> m_focusRing;
};
