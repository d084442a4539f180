#pragma once

#include "uikit/growingtextview.h"

#include <QPointer>

class PZInspectorTextView;

// What the text view tells its delegate besides the text edit's own signals; a delegate
// overrides only the calls it wants.
class PZInspectorTextViewDelegate
{
public:
    virtual ~PZInspectorTextViewDelegate();
    virtual void textViewBecomeFirstResponder(PZInspectorTextView *textView);
    virtual void textViewResignFirstResponder(PZInspectorTextView *textView);
};

// The rich-text view of the inspector: a growing text view that behaves like a field in a
// form. Tab and Back-tab move the keyboard focus instead of inserting a tab; Return sends the
// action to the target (along the responder chain without one) instead of breaking the line;
// the delegate hears when the view gains and loses the focus.
class PZInspectorTextView : public PZGrowingTextView
{
    Q_OBJECT

public:
    explicit PZInspectorTextView(QWidget *parent = nullptr);

    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    QString action() const { return m_action; }
    void setAction(const QString &action) { m_action = action; }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    void insertTab();
    void insertBacktab();
    void insertNewline();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    PZInspectorTextViewDelegate *textViewDelegate() const;

    QPointer<QObject> m_target;
    QString m_action;
    QPointer<QObject> m_delegate;
};
