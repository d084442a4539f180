#pragma once

#include <QIcon>
#include <QToolButton>

// An icon button that shows its alternate image while the mouse is over it.
class PZHoverButton : public QToolButton
{
    Q_OBJECT

public:
    explicit PZHoverButton(QWidget *parent = nullptr);

    QIcon image() const { return icon(); }
    void setImage(const QIcon &image);
    QIcon alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QIcon &image);
    bool isHovering() const { return m_hovering; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void endHover();

    QIcon m_alternateImage;
    QIcon m_originalImage;
    bool m_hovering = false;
};
