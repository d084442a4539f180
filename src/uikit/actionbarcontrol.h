#pragma once

#include <QAbstractButton>
#include <QIcon>

// What the action bar's buttons share: the properties the bar binds to its item (image,
// alternate image, state, title, tag and key equivalent, besides the widget's own enabled and
// tool tip), and the look of a borderless control that draws only its content. Subclasses
// draw the content; a click is announced by QAbstractButton::clicked.
class PZActionBarControl : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QIcon image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QIcon alternateImage READ alternateImage WRITE setAlternateImage NOTIFY
            alternateImageChanged)
    Q_PROPERTY(int state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(qint64 tag READ tag WRITE setTag NOTIFY tagChanged)
    Q_PROPERTY(
        QString keyEquivalent READ keyEquivalent WRITE setKeyEquivalent NOTIFY keyEquivalentChanged)
    Q_PROPERTY(Qt::KeyboardModifiers keyEquivalentModifierMask READ keyEquivalentModifierMask WRITE
            setKeyEquivalentModifierMask NOTIFY keyEquivalentChanged)

public:
    explicit PZActionBarControl(QWidget *parent = nullptr);

    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);
    QIcon alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QIcon &image);
    // Off 0, on 1, mixed -1.
    int state() const { return m_state; }
    void setState(int state);
    QString title() const { return text(); }
    void setTitle(const QString &title);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag);
    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString &key);
    Qt::KeyboardModifiers keyEquivalentModifierMask() const { return m_modifiers; }
    void setKeyEquivalentModifierMask(Qt::KeyboardModifiers modifiers);

    // The image shown now: the alternate one while the control is on or pressed, when set.
    QIcon shownImage() const;

    // Draws the title centred in the rectangle, in the control's small font.
    void drawTitle(QPainter &painter, const QRect &rect) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void imageChanged();
    void alternateImageChanged();
    void stateChanged();
    void titleChanged();
    void tagChanged();
    void keyEquivalentChanged();

private:
    void updateShortcut();

    QIcon m_image;
    QIcon m_alternateImage;
    int m_state = 0;
    qint64 m_tag = 0;
    QString m_keyEquivalent;
    Qt::KeyboardModifiers m_modifiers;
};
