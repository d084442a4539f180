#pragma once

#include <QMainWindow>

// The sample application's window: one of each kind of control the companion maps, with
// object names, a menu bar and a tool bar, so that Ocellan has something to inspect.
class SampleWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit SampleWindow(QWidget *parent = nullptr);

private:
    void createActions();
    QWidget *createControlsPage();
    QWidget *createTextPage();
    QWidget *createDataPage();
};
