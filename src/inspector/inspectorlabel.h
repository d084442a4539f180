#pragma once

#include <QLabel>

// The caption of a sliver or a section: one line in the small control font, cut at the end
// with an ellipsis when it does not fit.
class PZInspectorLabel : public QLabel
{
    Q_OBJECT

public:
    // The sliver's caption: right-aligned, one point below the small size, dark grey.
    static PZInspectorLabel *sliverLabel();
    // The section's title: left-aligned, bold, at the small size, a lighter grey.
    static PZInspectorLabel *sectionLabel();

    // The platform's small control size, from the application font.
    static qreal smallControlFontSize();

    QSize minimumSizeHint() const override;

protected:
    explicit PZInspectorLabel(QWidget *parent = nullptr);
    void paintEvent(QPaintEvent *event) override;
};
