#pragma once

#include "objectmodel/responder.h"
#include "uikit/edgeinsets.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

// One item of an action bar, as its owner describes it: a push button, a checkbox or a
// separator line; a pull-down button showing a copy of its menu when a menu is set; or any view
// of the owner's when a view is set. The bar builds the item's control and binds it to the
// item, so that every later change of a bound property shows at once. Every property is
// observable. The bar neither owns its items nor their targets.
class PZActionBarItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Type type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QIcon image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QIcon alternateImage READ alternateImage WRITE setAlternateImage NOTIFY
            alternateImageChanged)
    Q_PROPERTY(int state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(
        bool autovalidates READ autovalidates WRITE setAutovalidates NOTIFY autovalidatesChanged)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(
        QString keyEquivalent READ keyEquivalent WRITE setKeyEquivalent NOTIFY keyEquivalentChanged)
    Q_PROPERTY(Qt::KeyboardModifiers keyEquivalentModifierMask READ keyEquivalentModifierMask WRITE
            setKeyEquivalentModifierMask NOTIFY keyEquivalentModifierMaskChanged)
    Q_PROPERTY(QMenu *menu READ menu WRITE setMenu NOTIFY menuChanged)
    Q_PROPERTY(QWidget *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString action READ action WRITE setAction NOTIFY actionChanged)
    Q_PROPERTY(qint64 tag READ tag WRITE setTag NOTIFY tagChanged)
    Q_PROPERTY(QSizeF minSize READ minSize WRITE setMinSize NOTIFY minSizeChanged)
    Q_PROPERTY(QSizeF maxSize READ maxSize WRITE setMaxSize NOTIFY maxSizeChanged)
    Q_PROPERTY(PZEdgeInsets edgeInsets READ edgeInsets WRITE setEdgeInsets NOTIFY edgeInsetsChanged)

public:
    // The kind of control the bar builds; any other value builds a push button.
    enum Type : uint { PushButton = 0, Checkbox = 1, Separator = 2 };
    Q_ENUM(Type)
    // Values of state.
    enum State : int { MixedState = -1, OffState = 0, OnState = 1 };

    explicit PZActionBarItem(QObject *parent = nullptr);
    ~PZActionBarItem() override;

    Type type() const { return m_type; }
    void setType(Type type);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    // Shown by a button or checkbox while it is on or pressed.
    QIcon alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QIcon &image);
    int state() const { return m_state; }
    void setState(int state);
    // A null label shows as the empty title.
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    // Written by the bar's validation while the item autovalidates.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // YES: the bar decides enabled from the target of the action; NO: the owner does.
    bool autovalidates() const { return m_autovalidates; }
    void setAutovalidates(bool autovalidates);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);
    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString &key);
    Qt::KeyboardModifiers keyEquivalentModifierMask() const { return m_modifiers; }
    void setKeyEquivalentModifierMask(Qt::KeyboardModifiers modifiers);
    // A pull-down's menu, of which the button shows a copy; not owned. A changed menu or view
    // shows when the bar next rebuilds its views (a change of type, target, action or items).
    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu);
    // The owner's view, placed in the bar unchanged in place of a control. The bar takes it
    // into itself; the item deletes it only when it is nowhere else.
    QWidget *view() const { return m_view; }
    void setView(QWidget *view);
    // Receives the action and validates the item in place of the responder chain; held
    // weakly. Null: the chain of the key window, then of the main window.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target);
    // The action's name; empty: the item sends nothing and is always enabled by validation.
    QString action() const { return m_action; }
    void setAction(const QString &action);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag);
    // Limits of the view's size, at priority 750; a width or height of 0 is no limit.
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF &size);
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF &size);
    // Room around the item's view, added to the bar's insets.
    PZEdgeInsets edgeInsets() const { return m_edgeInsets; }
    void setEdgeInsets(const PZEdgeInsets &insets);

signals:
    void typeChanged();
    void imageChanged();
    void alternateImageChanged();
    void stateChanged();
    void labelChanged();
    void enabledChanged();
    void autovalidatesChanged();
    void toolTipChanged();
    void keyEquivalentChanged();
    void keyEquivalentModifierMaskChanged();
    void menuChanged();
    void viewChanged();
    void targetChanged();
    void actionChanged();
    void tagChanged();
    void minSizeChanged();
    void maxSizeChanged();
    void edgeInsetsChanged();

private:
    Type m_type = PushButton;
    QIcon m_image;
    QIcon m_alternateImage;
    int m_state = OffState;
    QString m_label;
    bool m_enabled = true;
    bool m_autovalidates = true;
    QString m_toolTip;
    QString m_keyEquivalent = QStringLiteral("");
    Qt::KeyboardModifiers m_modifiers;
    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_view;
    QPointer<QObject> m_target;
    QString m_action;
    qint64 m_tag = 0;
    QSizeF m_minSize { 0, 0 };
    QSizeF m_maxSize { 0, 0 };
    PZEdgeInsets m_edgeInsets;
};
