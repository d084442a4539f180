#pragma once

#include "editors/originanchor.h"
#include "uikit/view.h"

#include <QPixmap>

class PZOriginSelectionViewDelegate;

// The anchor picker of the bounds editor: a 71 x 71 picture of the chosen anchor among the
// nine points of a rectangle, whose 3 x 3 cells choose an anchor when clicked. With a delegate
// a click only tells the delegate; without one the picker takes the anchor itself. While
// installed the picture follows the anchor; a disabled picker is drawn veiled.
class PZOriginSelectionView : public PZView
{
    Q_OBJECT
    Q_PROPERTY(quint64 anchor READ anchor WRITE setAnchor NOTIFY anchorChanged)

public:
    static constexpr int Side = 71;

    explicit PZOriginSelectionView(QWidget *parent = nullptr);

    quint64 anchor() const { return m_anchor; }
    void setAnchor(quint64 anchor);
    // Not owned.
    PZOriginSelectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZOriginSelectionViewDelegate *delegate) { m_delegate = delegate; }
    // The picture drawn, and the name of the anchor it shows; null before the first install.
    QPixmap image() const { return m_image; }
    QString imageName() const { return m_imageName; }
    // Shows the picture of the current anchor; an anchor above 8 keeps the picture.
    void updateImage();

    // The anchor of the cell under a point of a picker of that size (top-left origin); a point
    // on the far right or bottom edge gives the top-left anchor.
    static quint64 anchorAt(const QPointF &point, const QSizeF &size);
    // The picture of an anchor, drawn once and kept.
    static QPixmap imageForAnchor(quint64 anchor);

    void viewDidInstall() override;
    QSize sizeHint() const override;

signals:
    void anchorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    quint64 m_anchor = PZOriginAnchorTopLeft;
    PZOriginSelectionViewDelegate *m_delegate = nullptr;
    QPixmap m_image;
    QString m_imageName;
};
