/*
 * Builds three windows of Qt widgets with fixed contents, names and starting values, for trying
 * writes against. create() makes a main window with menus, a tool bar and three tab pages, a
 * second window whose size follows a slider's range, and a dialog owned by the first. Widgets get
 * their object names through named(), so a lookup by name depends on the literals here. Some parts
 * react to a change through signal connections, and one model refuses it, as an application might.
 * Nothing is shown here; that is left to the caller.
 */
#include "fixturewindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fixturewindows {

namespace {

// Returns the same pointer with its own type, so an object can be named inside the expression that
// creates it.
template <typename T> T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A model whose headers the application fixes: setting one is refused, as a model that
// computes its headers does.
class FixedHeaderModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;

    // The base class is not called, so the stored header stays as it was and the caller sees the
    // refusal in the result.
    bool setHeaderData(int, Qt::Orientation, const QVariant &, int) override { return false; }
};

// Puts a table, a list and a paragraph with a negative indent between two plain paragraphs, so the
// text runs through several kinds of block.
const char richDocument[]
    = "<p>Above</p>"
      "<table border=\"1\"><tr><td>cell1</td><td>cell2</td></tr></table>"
      "<ul><li>first item</li><li>second item</li></ul>"
      "<p style=\"text-indent:-20px\">A paragraph with a hanging indent, long "
      "enough to wrap onto a second line under its first.</p>"
      "<p>Below</p>";

// A table between two paragraphs, as a document holds one with nothing else around.
const char tableDocument[] = "<p>Above</p><table><tr><td>cell1</td><td>cell2</td></tr></table>"
                             "<p>Below</p>";

void createMenus(QMainWindow *window)
{
    // One action placed in both menus and on the tool bar, so checking it in one place shows in
    // all three. The window is its parent, because addAction() does not take ownership of an
    // existing action.
    auto *shared = named(new QAction(QStringLiteral("Shared Item"), window), "sharedAction");
    shared->setCheckable(true);
    QMenu *first = named(window->menuBar()->addMenu(QStringLiteral("First")), "firstMenu");
    first->addAction(shared);
    // A menu draws the text after the tab in its shortcut column; no key sequence is set on the
    // action.
    named(first->addAction(QStringLiteral("Open\tCtrl+O")), "tabbedAction");
    QMenu *nested = named(first->addMenu(QStringLiteral("Nested")), "nestedMenu");
    named(nested->addAction(QStringLiteral("Deep Item")), "deepAction");
    QMenu *second = named(window->menuBar()->addMenu(QStringLiteral("Second")), "secondMenu");
    named(second->addAction(QStringLiteral("Second Only")), "secondOnlyAction");
    second->addAction(shared);

    QToolBar *toolBar = named(window->addToolBar(QStringLiteral("Tools")), "mainToolBar");
    toolBar->addAction(shared);
    named(toolBar->addAction(QStringLiteral("Tool Item")), "toolAction");
}

// An editable combo box whose handlers echo its text and count its items, as an application
// that saves its settings on each change does.
QComboBox *reactiveCombo(QFormLayout *form)
{
    auto *combo = named(new QComboBox, "reactiveCombo");
    combo->setEditable(true);
    combo->addItems(
        { QStringLiteral("Default"), QStringLiteral("Small"), QStringLiteral("Large") });
    // Both labels are filled by hand from the finished item list, because the connections below
    // report just the changes made after them: they start as "Default" and 3.
    auto *echo = named(new QLabel(combo->currentText()), "comboEcho");
    auto *count = named(new QLabel(QString::number(combo->count())), "comboCount");
    QObject::connect(combo, &QComboBox::currentTextChanged, echo, &QLabel::setText);
    const auto recount = [combo, count] { count->setText(QString::number(combo->count())); };
    // Both signals come once the model has changed, so count() is already the new number: adding a
    // fourth item shows 4. They belong to the present model, and a combo box given another would
    // no longer update the label.
    QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, count, recount);
    QObject::connect(combo->model(), &QAbstractItemModel::rowsRemoved, count, recount);
    form->addRow(named(new QLabel(QStringLiteral("Preset:")), "comboLabel"), combo);
    form->addRow(echo, count);
    return combo;
}

QWidget *createControlsPage()
{
    auto *page = named(new QWidget, "controlsPage");
    auto *layout = new QVBoxLayout(page);

    auto *buttons = named(new QGroupBox(QStringLiteral("Buttons")), "buttonsBox");
    auto *row = new QHBoxLayout(buttons);
    row->addWidget(named(new QPushButton(QStringLiteral("Push")), "pushButton"));
    auto *check = named(new QCheckBox(QStringLiteral("Check")), "checkBox");
    check->setTristate(true);
    row->addWidget(check);
    row->addWidget(named(new QRadioButton(QStringLiteral("Radio")), "radioButton"));
    auto *tool = named(new QToolButton, "toolButton");
    tool->setText(QStringLiteral("Tool"));
    row->addWidget(tool);
    layout->addWidget(buttons);

    auto *fields = named(new QGroupBox(QStringLiteral("Fields")), "fieldsBox");
    auto *form = new QFormLayout(fields);
    auto *name = named(new QLineEdit, "nameField");
    name->setPlaceholderText(QStringLiteral("Your name"));
    auto *nameLabel = named(new QLabel(QStringLiteral("&Name:")), "nameLabel");
    // The ampersand makes N the mnemonic, and the buddy is the widget that gets the focus. A form
    // row given a ready-made label does not set one itself.
    nameLabel->setBuddy(name);
    form->addRow(nameLabel, name);
    auto *password = named(new QLineEdit(QStringLiteral("secret")), "passwordField");
    // text() still returns the content; displayText() gives the mask.
    password->setEchoMode(QLineEdit::Password);
    form->addRow(named(new QLabel(QStringLiteral("Password:")), "passwordLabel"), password);
    auto *popUp = named(new QComboBox, "popUpButton");
    popUp->addItems({ QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue") });
    form->addRow(named(new QLabel(QStringLiteral("Colour:")), "colourLabel"), popUp);
    reactiveCombo(form);
    auto *spin = named(new QSpinBox, "spinBox");
    spin->setRange(0, 100);
    spin->setValue(42);
    form->addRow(named(new QLabel(QStringLiteral("Count:")), "countLabel"), spin);
    auto *fraction = named(new QDoubleSpinBox, "doubleSpin");
    // Set before the value, which is rounded to this many decimals: with one, 0.14 would become
    // 0.1.
    fraction->setDecimals(2);
    fraction->setRange(0, 100);
    fraction->setValue(0.14);
    form->addRow(named(new QLabel(QStringLiteral("Ratio:")), "ratioLabel"), fraction);
    auto *date = named(
        new QDateTimeEdit(QDateTime(QDate(2024, 5, 17), QTime(9, 30), Qt::UTC)), "dateEdit");
    form->addRow(named(new QLabel(QStringLiteral("When:")), "dateLabel"), date);
    layout->addWidget(fields);

    auto *levels = named(new QGroupBox(QStringLiteral("Levels")), "levelsBox");
    auto *levelRow = new QHBoxLayout(levels);
    auto *slider = named(new QSlider(Qt::Horizontal), "slider");
    slider->setRange(0, 100);
    slider->setValue(30);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    levelRow->addWidget(slider);
    levelRow->addWidget(named(new QDial, "dial"));
    auto *progress = named(new QProgressBar, "progressBar");
    progress->setValue(30);
    levelRow->addWidget(progress);
    layout->addWidget(levels);
    layout->addStretch();
    return page;
}

QWidget *createTextPage()
{
    auto *splitter = named(new QSplitter(Qt::Horizontal), "textSplitter");
    auto *rich = named(new QTextEdit, "richText");
    rich->setHtml(QString::fromUtf8(richDocument));
    splitter->addWidget(rich);
    auto *table = named(new QTextEdit, "tableText");
    table->setHtml(QString::fromUtf8(tableDocument));
    splitter->addWidget(table);
    splitter->addWidget(named(new QPlainTextEdit(QStringLiteral("Plain\ntext")), "plainText"));
    auto *scroll = named(new QScrollArea, "notesScrollArea");
    auto *notes
        = named(new QLabel(QStringLiteral("Notes in a scroll area.\nLine two.")), "notesLabel");
    // Has to precede setWidget(), which sizes the label from its size hint.
    notes->setWordWrap(true);
    scroll->setWidget(notes);
    splitter->addWidget(scroll);
    return splitter;
}

QWidget *createDataPage()
{
    auto *splitter = named(new QSplitter(Qt::Vertical), "dataSplitter");
    auto *table = named(new QTableWidget(3, 3), "tableWidget");
    table->setHorizontalHeaderLabels(
        { QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Size") });
    // Rows and columns count from 0, so the first cell of the last row reads "2,0".
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            table->setItem(
                row, column, new QTableWidgetItem(QStringLiteral("%1,%2").arg(row).arg(column)));
    }
    splitter->addWidget(table);
    auto *tree = named(new QTreeWidget, "treeWidget");
    tree->setHeaderLabels({ QStringLiteral("Item"), QStringLiteral("Value") });
    auto *parent = new QTreeWidgetItem(tree, { QStringLiteral("Settings"), QString() });
    new QTreeWidgetItem(parent, { QStringLiteral("Volume"), QStringLiteral("7") });
    tree->expandAll();
    splitter->addWidget(tree);
    auto *model = named(new FixedHeaderModel(0, 2), "fixedHeaderModel");
    // Still takes effect, as it works on the header items and does not go through setHeaderData().
    model->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Type") });
    model->appendRow({ new QStandardItem(QStringLiteral("Volume")),
        new QStandardItem(QStringLiteral("Image")) });
    // Nested under the item in column 0, the one whose children a tree view shows; that item
    // exists only after the row above is appended.
    model->item(0)->appendRow(
        { new QStandardItem(QStringLiteral("File")), new QStandardItem(QStringLiteral("Raw")) });
    auto *modelTree = named(new QTreeView, "modelTree");
    // setModel() does not take ownership, so the view is made the parent; the model is deleted
    // with it and can be found among its children.
    model->setParent(modelTree);
    modelTree->setModel(model);
    modelTree->expandAll();
    splitter->addWidget(modelTree);
    auto *list = named(new QListWidget, "listWidget");
    list->addItems({ QStringLiteral("One"), QStringLiteral("Two") });
    splitter->addWidget(list);
    return splitter;
}

QWidget *createMainWindow()
{
    auto *window = named(new QMainWindow, "writeTargetWindow");
    window->setWindowTitle(QStringLiteral("Write Target"));
    createMenus(window);
    auto *tabs = named(new QTabWidget, "tabs");
    tabs->addTab(createControlsPage(), QStringLiteral("Controls"));
    tabs->addTab(createTextPage(), QStringLiteral("Text"));
    tabs->addTab(createDataPage(), QStringLiteral("Data"));
    window->setCentralWidget(tabs);
    window->resize(900, 700);
    return window;
}

// Close to the area a write may grow a window to: the application lays out a ruler as wide as
// the slider's range, so a larger range grows the window past it. Beside it, in a scroll area,
// a view the application made larger than that area.
QWidget *createGrowthWindow()
{
    auto *window = named(new QWidget, "growthWindow");
    window->setWindowTitle(QStringLiteral("Growth"));
    auto *layout = new QVBoxLayout(window);
    auto *slider = named(new QSlider(Qt::Horizontal), "rangeSlider");
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    layout->addWidget(slider);
    auto *ruler = named(new QWidget, "ruler");
    // The first width is set directly, because the range was set before the connection exists.
    ruler->setMinimumWidth(slider->maximum());
    // A maximum of 3000, for example, gives the ruler that minimum width, and the layout then
    // forces the window beyond its starting 1900.
    QObject::connect(slider, &QSlider::rangeChanged, ruler,
        [ruler](int, int maximum) { ruler->setMinimumWidth(maximum); });
    layout->addWidget(ruler);
    auto *scroll = named(new QScrollArea, "bigScrollArea");
    auto *canvas = named(
        new QLabel(QStringLiteral("A canvas larger than a write may make one")), "bigCanvas");
    // The scroll area does not resize its widget by default, so this size holds: 4,000,000 square
    // pixels against the window's 2,242,000 set below.
    canvas->resize(4000, 1000);
    scroll->setWidget(canvas);
    layout->addWidget(scroll);
    window->resize(1900, 1180);
    return window;
}

QWidget *createPanel(QWidget *owner)
{
    // A dialog with a parent is still a window of its own, but is deleted along with that parent.
    auto *panel = named(new QDialog(owner), "fixturePanel");
    panel->setWindowTitle(QStringLiteral("Panel"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(named(new QLabel(QStringLiteral("In a panel")), "panelLabel"));
    return panel;
}

} // namespace

// The caller owns the first two, which have no parent. The panel belongs to the main window, so
// its pointer is dead once that window is deleted.
QList<QWidget *> create()
{
    QWidget *main = createMainWindow();
    return { main, createGrowthWindow(), createPanel(main) };
}

} // namespace fixturewindows
