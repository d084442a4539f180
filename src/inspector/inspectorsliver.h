#pragma once

#include "inspector/inspectorlabel.h"

#include "inspector/inspectorproperty.h"
#include "inspector/visiblenode.h"

#include <QList>
#include <QPointer>

class PZVerticalStackView;
class StackLayout;

// One labelled group of rows, laid out by the kit's stack rules: a row of the title's 79-point
// column and the column of editor rows (from 82 points, or 4 when full width, to 5 points from
// the right edge), one editor per row, two neighbours of one class sharing a row of equal
// halves when both fit into half of 165 points. The label stands on the first editor's
// effective baseline, and the second of two neighbours on the first's, and they follow it when
// it moves. Rebuilt when the title, fullWidth or the editors change while installed.
class PZInspectorSliver : public PZVisibleInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(bool fullWidth READ isFullWidth WRITE setFullWidth NOTIFY fullWidthChanged)
    Q_PROPERTY(QList<PZInspectorProperty *> properties READ properties WRITE setProperties NOTIFY
            propertiesChanged)

public:
    struct Key : PZVisibleInspectorNode::Key
    {
        static constexpr QLatin1StringView fullWidth { "fullWidth" };
        static constexpr QLatin1StringView properties { "properties" };
    };

    static constexpr qreal ColumnsWidth = 165;
    static constexpr int LabelWidth = 79;
    static constexpr int EditorInset = 82;
    static constexpr int FullWidthInset = 4;
    static constexpr int TrailingInset = 5;
    static constexpr int ColumnSpacing = 4;

    explicit PZInspectorSliver(QObject *owner);
    ~PZInspectorSliver() override;

    bool isFullWidth() const { return m_fullWidth; }
    void setFullWidth(bool fullWidth);
    QList<PZInspectorProperty *> properties() const;
    void setProperties(const QList<PZInspectorProperty *> &properties);

    QWidget *label() const;
    // The editors of each row, in order, as laid out at the last rebuild.
    QList<QList<PZInspectorProperty *>> rows() const { return m_rows; }

    void updateView();

    void viewDidInstall() override;
    void viewWillUninstall() override;
    void updateConstraints() override;

    QList<PZInspectorNode *> childNodes() const override;

signals:
    void fullWidthChanged();
    void propertiesChanged();

protected:
    void loadView() override;
    void viewWillUnload() override;

private:
    void removeRows();
    QWidget *pairRow(PZInspectorProperty *p, PZInspectorProperty *q);
    void placeLabel();

    bool m_fullWidth = false;
    QList<QPointer<PZInspectorProperty>> m_properties;
    QList<QList<PZInspectorProperty *>> m_rows;
    QPointer<PZInspectorLabel> m_label;
    StackLayout *m_layout = nullptr;
    PZVerticalStackView *m_rowsView = nullptr;
};
