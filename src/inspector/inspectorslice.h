#pragma once

#include "uikit/stackview.h"

#include "inspector/inspectorsection.h"
#include "inspector/visiblenode.h"

#include <QList>
#include <QPointer>

// Sections stacked top to bottom with a thin line between neighbours; every second section can
// take a light grey background. The line above a hidden section hides with it. Sections and the
// background choice are read once, when the view is built. Visibility is followed from creation.
class PZInspectorSlice : public PZVisibleInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(bool usesAlternatingBackgroundColors READ usesAlternatingBackgroundColors WRITE
            setUsesAlternatingBackgroundColors)

public:
    explicit PZInspectorSlice(QObject *owner);
    ~PZInspectorSlice() override;

    QList<PZInspectorSection *> sections() const;
    void setSections(const QList<PZInspectorSection *> &sections);
    bool usesAlternatingBackgroundColors() const { return m_alternating; }
    void setUsesAlternatingBackgroundColors(bool uses) { m_alternating = uses; }
    PZVerticalStackView *sectionsView() const { return m_sectionsView; }

    static QColor alternateBackgroundColor();

    void viewDidInstall() override;
    void viewWillUninstall() override;

    QList<PZInspectorNode *> childNodes() const override;

protected:
    void loadView() override;

private:
    QList<QPointer<PZInspectorSection>> m_sections;
    QList<QWidget *> m_separators; // the line above section i + 1 at i
    QPointer<PZVerticalStackView> m_sectionsView;
    bool m_alternating = false;
};
