#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QObject>

// The model of one tab of a tab bar: image, tool tip and key equivalent. The bar identifies
// tabs by position; the tag is the owner's.
class PZTabBarItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QIcon image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip NOTIFY toolTipChanged)
    Q_PROPERTY(
        QString keyEquivalent READ keyEquivalent WRITE setKeyEquivalent NOTIFY keyEquivalentChanged)
    Q_PROPERTY(Qt::KeyboardModifiers keyEquivalentModifierMask READ keyEquivalentModifierMask WRITE
            setKeyEquivalentModifierMask NOTIFY keyEquivalentChanged)
    Q_PROPERTY(qint64 tag READ tag WRITE setTag NOTIFY tagChanged)

public:
    PZTabBarItem(const QIcon &image, qint64 tag, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip);
    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString &key);
    Qt::KeyboardModifiers keyEquivalentModifierMask() const { return m_modifiers; }
    void setKeyEquivalentModifierMask(Qt::KeyboardModifiers modifiers);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag);

    // The key equivalent with its modifiers; empty when there is none.
    QKeySequence shortcut() const;
    QString description() const;

signals:
    void enabledChanged();
    void imageChanged();
    void toolTipChanged();
    void keyEquivalentChanged();
    void tagChanged();

private:
    bool m_enabled = true;
    QIcon m_image;
    QString m_toolTip;
    QString m_keyEquivalent;
    Qt::KeyboardModifiers m_modifiers;
    qint64 m_tag = 0;
};
