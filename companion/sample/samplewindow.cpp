/*
 * Builds the whole window in its constructor: first the menus and the tool bar that share their
 * actions, then three pages that become tabs of the central widget. Each page function returns a
 * widget without a parent, and the tab widget takes it over. Controls get object names as they are
 * made, and other code finds them by these, as main() does with "slider" and SampleControl with
 * "sampleWindow", so renaming one breaks such lookups. Apart from the slider driving the progress
 * bar and Quit closing the window, the controls are not wired to anything.
 */
#include "samplewindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDial>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget in its own type, so that a control can be made, named and handed to a layout
// in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A form label whose "&" marks the mnemonic that focuses its field.
QLabel *buddyLabel(const QString &text, QWidget *field, const char *name)
{
    // Without a buddy a label shows the "&" as it is and its letter focuses nothing.
    auto *label = named(new QLabel(text), name);
    label->setBuddy(field);
    return label;
}

} // namespace

SampleWindow::SampleWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // SampleControl looks the window up by this name to place labels and trees on it.
    setObjectName(QStringLiteral("sampleWindow"));
    setWindowTitle(tr("Ocellan Sample"));
    createActions();

    auto *tabs = named(new QTabWidget, "tabs");
    tabs->addTab(createControlsPage(), tr("Controls"));
    tabs->addTab(createTextPage(), tr("Text"));
    tabs->addTab(createDataPage(), tr("Data"));
    // The tabs have no parent until here, where the window takes ownership of them and so of the
    // pages.
    setCentralWidget(tabs);
    statusBar()->showMessage(tr("Ready"));
    resize(760, 560);
}

void SampleWindow::createActions()
{
    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // A theme without this icon gives an empty one, and the action then shows by its text.
    QAction *newAction
        = fileMenu->addAction(QIcon::fromTheme(QStringLiteral("document-new")), tr("&New"));
    newAction->setObjectName(QStringLiteral("newAction"));
    QAction *openAction
        = fileMenu->addAction(QIcon::fromTheme(QStringLiteral("document-open")), tr("&Open…"));
    openAction->setObjectName(QStringLiteral("openAction"));
    fileMenu->addSeparator();
    // Closes the window only; by Qt's default the application ends when its last visible window is
    // closed.
    QAction *quitAction = fileMenu->addAction(tr("&Quit"), this, &QWidget::close);
    quitAction->setObjectName(QStringLiteral("quitAction"));

    QMenu *viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    QAction *gridAction = viewMenu->addAction(tr("Show &Grid"));
    gridAction->setObjectName(QStringLiteral("gridAction"));
    gridAction->setCheckable(true);
    gridAction->setChecked(true);
    QMenu *zoomMenu = viewMenu->addMenu(tr("&Zoom"));
    zoomMenu->setObjectName(QStringLiteral("zoomMenu"));
    zoomMenu->addAction(tr("Zoom &In"))->setObjectName(QStringLiteral("zoomInAction"));
    zoomMenu->addAction(tr("Zoom &Out"))->setObjectName(QStringLiteral("zoomOutAction"));

    QToolBar *toolBar = addToolBar(tr("Main"));
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    // The tool bar shows the same action objects as the menus, so checking the grid in one place
    // shows in the other, and each action keeps a single name.
    toolBar->addAction(newAction);
    toolBar->addAction(openAction);
    toolBar->addAction(gridAction);
}

QWidget *SampleWindow::createControlsPage()
{
    auto *page = named(new QWidget, "controlsPage");
    auto *layout = new QVBoxLayout(page);

    auto *buttons = named(new QGroupBox(tr("Buttons")), "buttonsBox");
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->addWidget(named(new QPushButton(tr("Push Me")), "pushButton"));
    auto *check = named(new QCheckBox(tr("Check Me")), "checkBox");
    // With three states the box can also be partially checked, so its state reads as 0, 1 or 2.
    check->setTristate(true);
    buttonRow->addWidget(check);
    // Radio buttons with the same parent exclude each other, so choosing one of these two clears
    // the other.
    buttonRow->addWidget(named(new QRadioButton(tr("Radio One")), "radioOne"));
    buttonRow->addWidget(named(new QRadioButton(tr("Radio Two")), "radioTwo"));
    auto *tool = named(new QToolButton, "toolButton");
    tool->setText(tr("Tool"));
    buttonRow->addWidget(tool);
    layout->addWidget(buttons);

    auto *fields = named(new QGroupBox(tr("Fields")), "fieldsBox");
    auto *form = new QFormLayout(fields);
    auto *name = named(new QLineEdit, "nameField");
    // The placeholder is not the field's text, which stays empty.
    name->setPlaceholderText(tr("Your name"));
    // Each label of this form has a mnemonic letter of its own (N, P, L, S, O, D); a letter used
    // twice would no longer lead straight to one field.
    form->addRow(buddyLabel(tr("&Name:"), name, "nameLabel"), name);
    auto *password = named(new QLineEdit, "passwordField");
    // Only the display is masked; the field's text property still gives what was typed.
    password->setEchoMode(QLineEdit::Password);
    form->addRow(buddyLabel(tr("&Password:"), password, "passwordLabel"), password);
    auto *popUp = named(new QComboBox, "popUpButton");
    popUp->addItems({ tr("Red"), tr("Green"), tr("Blue") });
    form->addRow(buddyLabel(tr("Co&lour:"), popUp, "colourLabel"), popUp);
    auto *combo = named(new QComboBox, "comboBox");
    // Unlike the list above, this one also takes typed text, so its current text need not be one
    // of its items.
    combo->setEditable(true);
    combo->addItems({ tr("Small"), tr("Medium"), tr("Large") });
    form->addRow(buddyLabel(tr("&Size:"), combo, "sizeLabel"), combo);
    auto *spin = named(new QSpinBox, "spinBox");
    // The range comes before the value because a value outside the current range is clamped to it.
    spin->setRange(0, 100);
    spin->setValue(42);
    form->addRow(buddyLabel(tr("C&ount:"), spin, "countLabel"), spin);
    // A fixed date keeps the window the same on whatever day it runs.
    auto *date = named(new QDateEdit(QDate(2024, 5, 17)), "dateEdit");
    date->setCalendarPopup(true);
    form->addRow(buddyLabel(tr("&Date:"), date, "dateLabel"), date);
    layout->addWidget(fields);

    auto *levels = named(new QGroupBox(tr("Levels")), "levelsBox");
    auto *levelRow = new QHBoxLayout(levels);
    auto *slider = named(new QSlider(Qt::Horizontal), "slider");
    slider->setRange(0, 100);
    slider->setValue(30);
    slider->setTickPosition(QSlider::TicksBelow);
    // A mark every 10 steps over 0 to 100 makes 11 marks.
    slider->setTickInterval(10);
    levelRow->addWidget(slider);
    levelRow->addWidget(named(new QDial, "dial"));
    auto *progress = named(new QProgressBar, "progressBar");
    // The slider took its 30 before the connection below existed, so the bar needs the same start
    // given by hand. Its default range of 0 to 100 matches the slider's, so later values carry
    // over unchanged.
    progress->setValue(30);
    connect(slider, &QSlider::valueChanged, progress, &QProgressBar::setValue);
    levelRow->addWidget(progress);
    layout->addWidget(levels);

    // A button that no layout places: arranging it moves it for good.
    auto *canvas = named(new QGroupBox(tr("Canvas")), "canvasBox");
    // Without a layout the box takes no height from its children, so it needs a minimum to keep
    // them in view: the button reaches down to 30 + 28 = 58.
    canvas->setMinimumHeight(90);
    // The parent is given here because no layout will set it.
    auto *free = named(new QPushButton(tr("Move Me"), canvas), "freeButton");
    free->setGeometry(12, 30, 90, 28);
    // Half see-through with round corners: its snapshot has transparent parts.
    auto *badge = named(new QLabel(tr("Translucent"), canvas), "translucentBadge");
    // An alpha of 110 out of 255 lets a little over half of what lies behind show through; the
    // border, at 170, covers about two thirds.
    badge->setStyleSheet(QStringLiteral("background: rgba(40, 120, 220, 110); color: #0b2a55;"
                                        " border: 1px solid rgba(40, 120, 220, 170);"
                                        " border-radius: 11px; padding: 3px 12px;"));
    // Sized after the style sheet is set, as its padding and border count towards the size.
    badge->adjustSize();
    // The button ends at 12 + 90 = 102, which leaves a gap of 18 before the badge.
    badge->move(120, 32);
    layout->addWidget(canvas);
    // The stretch takes the spare height, so the groups stay together at the top.
    layout->addStretch();
    return page;
}

// The splitter itself is the page; it takes ownership of each widget added to it.
QWidget *SampleWindow::createTextPage()
{
    auto *splitter = named(new QSplitter(Qt::Horizontal), "textSplitter");
    auto *list = named(new QListWidget, "chapterList");
    list->addItems({ tr("Introduction"), tr("Controls"), tr("Editing") });
    splitter->addWidget(list);
    auto *text = named(new QTextEdit, "textView");
    text->setHtml(tr("<h2>Ocellan Sample</h2><p>Edit <b>this</b> text, or inspect it.</p>"));
    splitter->addWidget(text);
    auto *scroll = named(new QScrollArea, "notesScrollArea");
    auto *notes
        = named(new QLabel(tr("Notes in a scroll area.\nLine two.\nLine three.")), "notesLabel");
    notes->setWordWrap(true);
    // The area owns the label from here. By default it does not resize its widget to fit, so the
    // label keeps its size and scroll bars appear when the area is smaller.
    scroll->setWidget(notes);
    splitter->addWidget(scroll);
    return splitter;
}

QWidget *SampleWindow::createDataPage()
{
    auto *splitter = named(new QSplitter(Qt::Vertical), "dataSplitter");
    auto *table = named(new QTableWidget(4, 3), "tableView");
    table->setHorizontalHeaderLabels({ tr("Name"), tr("Kind"), tr("Size") });
    // The cells are fixed data, not translated as the headers are. The table's size, this array
    // and the bounds of both loops must agree on 4 rows of 3.
    const char *rows[][3] = { { "alpha", "file", "12 KB" }, { "beta", "folder", "--" },
        { "gamma", "file", "3 KB" }, { "delta", "link", "1 KB" } };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            table->setItem(
                row, column, new QTableWidgetItem(QString::fromLatin1(rows[row][column])));
    }
    splitter->addWidget(table);
    auto *tree = named(new QTreeWidget, "outlineView");
    tree->setHeaderLabels({ tr("Item"), tr("Value") });
    // Constructing an item with a parent appends it there and hands it over, so the two children
    // below need no variable.
    auto *parentItem = new QTreeWidgetItem(tree, { tr("Settings"), QString() });
    new QTreeWidgetItem(parentItem, { tr("Volume"), QStringLiteral("7") });
    new QTreeWidgetItem(parentItem, { tr("Theme"), tr("Light") });
    // This opens the items that exist now, so it comes after the children are added.
    tree->expandAll();
    splitter->addWidget(tree);
    return splitter;
}
