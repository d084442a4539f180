#pragma once

#include "platform/guard.h"

#include <QColor>
#include <QObject>
#include <QPointer>

class QColorDialog;

inline constexpr QLatin1StringView PZColorPanelColorDidChangeNotification(
    "NSColorPanelColorDidChangeNotification");
inline constexpr QLatin1StringView PZColorPanelWillCloseNotification(
    "NSWindowWillCloseNotification");

// The one colour panel of the process: a non-modal colour dialog without OK and Cancel,
// alpha shown. It reports each change by posting the colour-did-change notification, sending
// its action to its target and, unless avoidsChangingFirstResponder, the "changeColor" action
// along the responder chain. While updatingColor it reports nothing, so owners can set its
// colour without hearing it back.
class PZColorPanel : public QObject
{
    Q_OBJECT

public:
    static PZColorPanel *sharedColorPanel();

    QColorDialog *dialog() const { return m_dialog; }
    QColor color() const;
    void setColor(const QColor &color);
    void orderFront();
    bool isVisible() const;
    void close();

    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    // The action sent to the target on each change.
    void setTarget(QObject *target, const QString &action);

    bool avoidsChangingFirstResponder() const { return m_avoidsChangingFirstResponder; }
    void setAvoidsChangingFirstResponder(bool avoids) { m_avoidsChangingFirstResponder = avoids; }
    // Locked while the owner shows its colour in the panel: the change is not reported.
    bool isUpdatingColor() const { return m_updatingColor.isLocked(); }
    platform::Guard &updatingColor() { return m_updatingColor; }

private:
    PZColorPanel();
    bool eventFilter(QObject *object, QEvent *event) override;
    void report();

    QColorDialog *m_dialog;
    QPointer<QObject> m_delegate;
    QPointer<QObject> m_target;
    QString m_action;
    bool m_avoidsChangingFirstResponder = false;
    platform::Guard m_updatingColor;
};
