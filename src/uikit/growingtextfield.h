#pragma once

#include "uikit/growingtextedit.h"

#include <QPointer>

// A text field that wraps its text and grows by whole lines: the editors of strings and the
// inspector's plain fields use it. It looks like a single-line field while its text fits. Each
// change of its selection (a caret move included) goes to its delegate when the delegate is a
// PZGrowingTextFieldDelegate; the delegate is not owned.
class PZGrowingTextField : public PZGrowingTextEdit
{
    Q_OBJECT

public:
    explicit PZGrowingTextField(QWidget *parent = nullptr);

    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate);

private:
    void selectionMayHaveChanged();

    QPointer<QObject> m_delegate;
    int m_selectionAnchor = 0;
    int m_selectionPosition = 0;
};
