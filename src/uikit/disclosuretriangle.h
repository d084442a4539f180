#pragma once

#include <QAbstractButton>

// The small triangle that opens and closes a section: pointing right when closed, down when
// open (checked).
class PZDisclosureTriangle : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PZDisclosureTriangle(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
