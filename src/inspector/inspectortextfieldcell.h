#pragma once

#include <QObject>
#include <QPointer>

class PZInspectorTextView;
class QWidget;

// Gives text fields the inspector's text view as their editor: one text view, made on first
// demand with the first control's bounds and then shared by every control that asks.
class PZInspectorTextFieldCell : public QObject
{
    Q_OBJECT

public:
    explicit PZInspectorTextFieldCell(QObject *parent = nullptr);
    ~PZInspectorTextFieldCell() override;

    PZInspectorTextView *fieldEditorForView(QWidget *controlView);
    PZInspectorTextView *textView() const { return m_textView; }

private:
    QPointer<PZInspectorTextView> m_textView;
};
