#pragma once

#include "uikit/colorlists.h"
#include "uikit/colorpanelsession.h"

#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVariant>

class QMenu;
class QAction;
class PZColorMenuItemView;

// The control that edits colour values. Its face shows a swatch of the selected colour, a thin
// separator and the colour's name; a click on the swatch takes over (or gives up) the shared
// colour panel, a click elsewhere opens the menu: Default, Current Color, the recently used
// colours, the colours of one list and "Other...". Every committed choice emits
// colorActivated. The selected colour may be nil or a selection marker. The panel is held
// through a colour-panel session, which hands it over between its owners. The colour list,
// default and selected colours are observable keys. The menu lists its colours in one column that
// scrolls when it is taller than the screen, so "Other..." stays at its bottom.
class PZColorPopUpButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(PZColorList colorList READ colorList WRITE setColorList NOTIFY colorListChanged)
    Q_PROPERTY(
        QVariant defaultColor READ defaultColor WRITE setDefaultColor NOTIFY defaultColorChanged)
    Q_PROPERTY(QVariant selectedColor READ selectedColor WRITE setSelectedColor NOTIFY
            selectedColorChanged)
    Q_PROPERTY(
        ControlSize controlSize READ controlSize WRITE setControlSize NOTIFY controlSizeChanged)

public:
    enum ControlSize { RegularControlSize, SmallControlSize, MiniControlSize };
    Q_ENUM(ControlSize)

    static constexpr int DefaultTag = 9983242;
    static constexpr int CurrentTag = 4765386;
    static constexpr int FirstColorTag = 3462764;

    explicit PZColorPopUpButton(QWidget *parent = nullptr);
    ~PZColorPopUpButton() override;

    PZColorList colorList() const { return m_colorList; }
    void setColorList(const PZColorList &list);
    QVariant defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QVariant &color);
    QVariant selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QVariant &color);

    // Regular, small or mini: the font, the face's geometry and the menu's swatches follow it.
    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);
    // The size of the menu items' swatches: 30 wide, 10, 8 or 6 high by control size.
    QSize menuSwatchSize() const;
    // The owner overlay over the active rectangle: its left corners rounded, straight at the
    // separator.
    static QPainterPath activeOverlayPath(const QRectF &active);

    // What the face shows after the swatch.
    QString title() const { return m_title; }
    QMenu *colorMenu() const { return m_menu; }
    QAction *selectedMenuItem() const { return m_selectedItem; }
    bool isColorPanelActive() const { return m_colorPanel.isActive(); }

    void activateColorPanel();
    void deactivateColorPanel();
    // The part of the face whose click toggles the panel.
    QRect activeRect() const;

    QSize sizeHint() const override;

signals:
    void colorActivated();
    void colorListChanged();
    void defaultColorChanged();
    void selectedColorChanged();
    void controlSizeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMenu();
    void updateTitle();
    QAction *menuItemForColor(const QVariant &color);
    void selectMenuItem(QAction *item);
    void choose(const QVariant &color, QAction *item);
    void colorPanelDidChange();
    void colorPanelDidEnd();
    int separatorPosition() const;

    PZColorList m_colorList;
    QVariant m_defaultColor;
    QVariant m_selectedColor;
    PZColorPanelSession m_colorPanel;
    QMenu *m_menu;
    QAction *m_defaultItem = nullptr;
    QAction *m_currentItem = nullptr;
    QAction *m_otherItem = nullptr;
    PZColorMenuItemView *m_recentView = nullptr;
    QPointer<QAction> m_selectedItem;
    QString m_title;
    ControlSize m_controlSize = RegularControlSize;
};
