#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPointer>

class QToolButton;

// A one-line text field with a small image button inside its right end. The text keeps clear
// of the button; pressing the button and releasing over it sends the field's action (a press
// dragged off the button sends nothing). The button shows buttonImage, with
// buttonAlternateImage while pressed; while the field has the keyboard focus of the active
// window, both are buttonHighlightImage. Images set later show at the next paint; a new field
// has a visible button without images.
class PZButtonTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit PZButtonTextField(QWidget *parent = nullptr);

    bool isButtonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool visible);
    QIcon buttonImage() const { return m_image; }
    void setButtonImage(const QIcon &image);
    QIcon buttonAlternateImage() const { return m_alternateImage; }
    void setButtonAlternateImage(const QIcon &image);
    QIcon buttonHighlightImage() const { return m_highlightImage; }
    void setButtonHighlightImage(const QIcon &image);

    QToolButton *button() const { return m_button; }

    // The button: 16 points wide at the right end, 2 points in, one point above the top.
    static QRectF buttonRectForBounds(const QRectF &bounds);
    // The text: the bounds less 24 points on the right (the button and its spacing).
    static QRectF titleRectForBounds(const QRectF &bounds);

signals:
    // The button was clicked.
    void action();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateButton();
    bool isHighlighted() const;

    QPointer<QToolButton> m_button;
    bool m_buttonVisible = true;
    QIcon m_image;
    QIcon m_alternateImage;
    QIcon m_highlightImage;
};
