/*
 * Builds a window full of mixed controls, its size set by the caller. One running index drives
 * nested loops that fill pages, groups and grid cells, and the same index picks each control's
 * kind and text. Controls are created without a parent and pass to the window's widget tree as
 * layouts and containers take them, so destroying the returned window frees them all.
 */
#include "mixedwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace bench {
namespace {

// The widget of kind `i`: the controls a form-heavy application is made of.
QWidget *mixedWidget(int i, QAbstractItemModel *model)
{
    const QString name = QStringLiteral("Item %1").arg(i);
    switch (i % 14) {
    case 0:
        return new QPushButton(name);
    case 1:
        return new QLabel(name);
    case 2:
        return new QLineEdit(name);
    case 3:
        return new QCheckBox(name);
    case 4: {
        auto *combo = new QComboBox;
        combo->addItems({ name, QStringLiteral("Other") });
        return combo;
    }
    case 5:
        return new QSpinBox;
    case 6:
        return new QSlider(Qt::Horizontal);
    case 7:
        return new QProgressBar;
    case 8:
        return new QRadioButton(name);
    case 9:
        return new QToolButton;
    case 10:
        return new QDateEdit;
    case 11:
        return new QTextEdit(name);
    case 12: {
        auto *table = new QTableView;
        // The view does not take ownership: every table shares the caller's model, which has to
        // outlive the window.
        table->setModel(model);
        return table;
    }
    // Remainder 13 lands here, so labels come up twice in each cycle of 14: index 27 gives a label
    // "Item 27".
    default:
        return new QLabel(name);
    }
}

} // namespace

std::unique_ptr<QMainWindow> mixedWindow(int count, QAbstractItemModel *model)
{
    auto window = std::make_unique<QMainWindow>();
    auto *tabs = new QTabWidget;
    window->setCentralWidget(tabs);
    window->statusBar()->addWidget(new QLabel(QStringLiteral("Ready")));
    auto *dock = new QDockWidget(QStringLiteral("Dock"));
    dock->setWidget(new QLineEdit(QStringLiteral("Filter")));
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    const int perGroup = 24;
    const int groupsPerTab = 40;
    int made = 0;
    // A full page holds 40 * 24 = 960 controls. A count of 1000 gives a second page with groups of
    // 24 and 16; a count of 0 gives no pages.
    while (made < count) {
        auto *scrollArea = new QScrollArea;
        auto *content = new QWidget;
        auto *contentLayout = new QVBoxLayout(content);
        for (int group = 0; group < groupsPerTab && made < count; ++group) {
            auto *box = new QGroupBox(QStringLiteral("Group %1").arg(group));
            auto *grid = new QGridLayout(box);
            for (int i = 0; i < perGroup && made < count; ++i, ++made)
                grid->addWidget(mixedWidget(made, model), i / 4, i % 4);
            contentLayout->addWidget(box);
        }
        // Set only once the layout is filled, because the scroll area sizes the content from its
        // size hint here and does not resize it later by default.
        scrollArea->setWidget(content);
        tabs->addTab(scrollArea, QStringLiteral("Page %1").arg(tabs->count()));
    }
    return window;
}

} // namespace bench
