#pragma once

#include <QCheckBox>

// A check box whose title, when the box is narrower than it, ends in an ellipsis instead of
// being cut off; the whole title is its text and, while cut, its tool tip.
class PZCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit PZCheckBox(const QString &title, QWidget *parent = nullptr);

    // The title as drawn at the box's width.
    QString shownTitle() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
