#pragma once

#include "inspector/inspectorproperty.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

// Stand-ins for the value editors: they follow their key path once per run-loop pass while in
// sight, fold the selected objects' values and show the markers, and write what the user enters.
class DemoEditor : public PZInspectorProperty
{
    Q_OBJECT

public:
    explicit DemoEditor(QObject *owner);
    ~DemoEditor() override;

    // How many times the view was brought up to date; for the benchmark.
    static qint64 updateCount;

    void viewDidInstall() override;
    void viewWillUninstall() override;
};

class DemoTextEditor : public DemoEditor
{
    Q_OBJECT

public:
    using DemoEditor::DemoEditor;
    void updateView() override;
    QWidget *viewForBaselineAlignment() override { return m_field; }
    bool canTileIntoColumnsWithWidth(qreal width) override { return width >= 165; }

protected:
    void loadView() override;

private:
    QPointer<QLineEdit> m_field;
};

class DemoCheckEditor : public DemoEditor
{
    Q_OBJECT

public:
    using DemoEditor::DemoEditor;
    void updateView() override;
    QWidget *viewForBaselineAlignment() override { return m_check; }
    bool canTileIntoColumnsWithWidth(qreal width) override { return width >= 165; }

protected:
    void loadView() override;

private:
    QPointer<QCheckBox> m_check;
};
