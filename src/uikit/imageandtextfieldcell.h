#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

// Draws a row as a leading image at its natural size, 2 points in from the left, then its
// text, vertically centred, in the small system font: the rows of the component outline and of
// the application chooser. The image is the item's decoration, or the cell's own image when
// the item has none.
class PZImageAndTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PZImageAndTextFieldCell(QObject *parent = nullptr);

    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    // The natural size the image is drawn at.
    QSize imageSize() const { return m_imageSize; }
    void setImageSize(const QSize &size) { m_imageSize = size; }

    static QFont smallSystemFont();

    // Where the image and the text go inside a row's rectangle; an empty image rectangle when
    // there is no image, and both empty when the row is too narrow for the image.
    QRect imageRect(const QRect &cell, const QModelIndex &index) const;
    QRect textRect(const QRect &cell, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    QIcon imageOf(const QModelIndex &index) const;

    QIcon m_image;
    QSize m_imageSize { 16, 16 };
};
