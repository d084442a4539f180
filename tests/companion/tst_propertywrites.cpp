// A peer's write takes the value asked, or is refused with its reason and changes nothing: the
// object's own refusals (a model that keeps its titles, a control its parent keeps disabled),
// numbers that only binary arithmetic kept from being the widget's, lists given to a combo box
// as one change, and writes undone whole when they grew a window.
#include "companion/core/link/companionsession.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "support/testkit/largetexts.h"
#include "wire/typesfactory.h"

#include "sessionpeer.h"

#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using namespace companion;

namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// A peer that has read the tree once before it writes.
struct WritingPeer : Peer
{
    WritingPeer() { tree(); }
};

// A model of an application that keeps its own column titles, as a structure view whose
// columns are fixed does: it says no to a new one.
class FixedTitlesModel : public QStandardItemModel
{
public:
    FixedTitlesModel()
        : QStandardItemModel(1, 2)
    {
        setHorizontalHeaderLabels({ text("Name"), text("Type") });
    }

    bool setHeaderData(int, Qt::Orientation, const QVariant &, int) override { return false; }
};

// What an application hears from its combo box: each announced change, with the items and the
// current item at that moment.
class ComboListener
{
public:
    explicit ComboListener(QComboBox *combo)
        : m_combo(combo)
    {
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
            [this](int index) { heard(QStringLiteral("index %1").arg(index)); });
        QObject::connect(combo, &QComboBox::currentTextChanged, combo,
            [this](const QString &text) { heard(QStringLiteral("text ") + text); });
        QObject::connect(combo, &QComboBox::editTextChanged, combo,
            [this](const QString &text) { heard(QStringLiteral("edit text ") + text); });
    }

    // The states the application saw, one per announcement.
    QStringList states;
    QStringList announcements;

    QString state() const
    {
        QStringList items;
        for (int row = 0; row < m_combo->count(); ++row)
            items.append(m_combo->itemText(row));
        return QStringLiteral("[%1] %2 \"%3\"")
            .arg(items.join(u','))
            .arg(m_combo->currentIndex())
            .arg(m_combo->currentText());
    }

private:
    void heard(const QString &announcement)
    {
        announcements.append(announcement);
        states.append(state());
    }

    QComboBox *m_combo;
};

// A slider as wide as its range is long, as a time line is: a larger range widens its window.
class RangeWideSlider : public QSlider
{
public:
    RangeWideSlider()
        : QSlider(Qt::Horizontal)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { std::max(maximum() - minimum(), 20), 24 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void sliderChange(SliderChange change) override
    {
        QSlider::sliderChange(change);
        if (change == SliderRangeChange)
            updateGeometry();
    }
};

// A slider that keeps its minimum at 0, as one whose range the application keeps starting there:
// a new minimum moves the whole range down instead, the maximum with it.
class ZeroMinimumSlider : public QSlider
{
public:
    ZeroMinimumSlider()
        : QSlider(Qt::Horizontal)
    { }

protected:
    void sliderChange(SliderChange change) override
    {
        QSlider::sliderChange(change);
        if (change == SliderRangeChange && minimum() != 0)
            setRange(0, maximum() - minimum());
    }
};

enum Refusing { ModelColumnTitle, PopUpTitle, ControlInDisabledParent, SliderMinimum };
enum Written { ButtonTitle, TextViewDocument, LabelTitle };

// The widgets whose values the person sees, one of each kind the inspector reads and writes.
struct ShownWidgets
{
    QWidget window;
    QTabWidget *tabs = new QTabWidget(&window);
    QStandardItemModel headerModel { 1, 2 };
    QTableView *table = new QTableView(&window);
    QComboBox *popUp = new QComboBox(&window);
    QLabel *label = new QLabel(text("Label"), &window);
    QLineEdit *field = new QLineEdit(&window);
    QTreeView *tree = new QTreeView(&window);
    QDoubleSpinBox *oneDecimal = new QDoubleSpinBox(&window);
    QSpinBox *whole = new QSpinBox(&window);
    QDial *dial = new QDial(&window);

    ShownWidgets()
    {
        dial->setRange(0, 127);
        dial->setNotchesVisible(true);
        tree->setModel(&headerModel);
        oneDecimal->setDecimals(1);
        tabs->addTab(new QWidget, text("&MIDI"));
        tabs->addTab(new QWidget, text("S&ettings"));
        tabs->addTab(new QWidget, text("R&&D"));
        headerModel.setHorizontalHeaderLabels({ text("Name"), text("Size") });
        headerModel.setHeaderData(
            0, Qt::Horizontal, QFont(text("DejaVu Sans"), 15, QFont::Bold), Qt::FontRole);
        table->setModel(&headerModel);
        popUp->addItems({ text("Red"), text("Green") });
    }
};

enum Shown { WindowMaximum, TabTitles, HeaderFont, ColumnMaximum };

class PropertyWritesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOfTooManyMarksIsRefused_data();
    void textOfTooManyMarksIsRefused();
    void applicationsOwnMarksStayWritable_data();
    void applicationsOwnMarksStayWritable();
    void valueTheObjectKeepsIsRefused_data();
    void valueTheObjectKeepsIsRefused();
    void numberALastPlaceOffIsTheNumberHeld_data();
    void numberALastPlaceOffIsTheNumberHeld();
    void wholeNumberALastPlaceOffIsTheWholeNumber_data();
    void wholeNumberALastPlaceOffIsTheWholeNumber();
    void comboItemsChangeAsOneChange_data();
    void comboItemsChangeAsOneChange();
    void comboItemsKeepTheDataOfRowsThatStay_data();
    void comboItemsKeepTheDataOfRowsThatStay();
    void comboItemsChangeUnderItsRoot();
    void writeUndoneForGrowthGivesBackAllItChanged();
    void writeDuringAGiveBackIsHeldToBounds_data();
    void writeDuringAGiveBackIsHeldToBounds();
    void viewTheApplicationMadeLargeGrowsByAWrite();
    void viewAtTheAreaBoundIsNotGrownPastIt();
    void editableComboShowsThePlaceholderOfItsField();
    void refusalSaysWhatTheWidgetCannotHold_data();
    void refusalSaysWhatTheWidgetCannotHold();
    void valueReadIsWhatTheApplicationShows_data();
    void valueReadIsWhatTheApplicationShows();
    void offeredKeyTakesItsValue_data();
    void offeredKeyTakesItsValue();
    void popUpChoiceIsGivenBackToItsWriterOnly_data();
    void popUpChoiceIsGivenBackToItsWriterOnly();
    void tabPageIsHiddenWithItsTab();
    void stackedPageShowsOnlyAsTheCurrentOne();
};

void PropertyWritesTest::textOfTooManyMarksIsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");

    const QString heavy = text("a") + QString(31, QChar(0x0301));
    const QString marks
        = text("31 combining marks, joiners and format characters in one cluster, more than 30");
    QTest::newRow("a title") << text("title") << QVariant(heavy) << marks;
    QTest::newRow("a pop-up's items")
        << text("pzObjectValues") << QVariant(QVariantList { text("Red"), heavy }) << marks;
    // Qt's shaper makes one cluster of marks a zero-width non-joiner splits.
    const QString split
        = text("a") + QString(15, QChar(0x0301)) + QChar(0x200C) + QString(15, QChar(0x0301));
    QTest::newRow("a title of marks split by a non-joiner")
        << text("title") << QVariant(split) << marks;
    // Each script a fallback font engine of its own: a label of 36 scripts held its host for
    // seconds.
    QTest::newRow("a title in 36 scripts")
        << text("title") << QVariant(testkit::scriptWords(36)) << text("fallback font engine");
    // Each change of direction begins a run Qt's layout reorders and shapes on its own.
    QTest::newRow("a title of 4096 characters alternating direction")
        << text("title") << QVariant(QStringLiteral("a\u05D0").repeated(2048))
        << text("a line of 4095 changes of direction, more than 1024");
    QTest::newRow("a pop-up's item in 36 scripts")
        << text("pzObjectValues")
        << QVariant(QVariantList { text("Red"), testkit::scriptWords(36) })
        << text("fallback font engine");
}

// Qt shapes a letter and all its marks as one cluster, in time that grows faster than their
// number, and finds a font for each script: a text of any key holds at most the stream-safe 30
// in a cluster and the scripts of a bounded number of fonts, and says why not.
void PropertyWritesTest::textOfTooManyMarksIsRefused()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);

    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({ text("Red"), text("Green") });
    QPushButton button(text("Push"));
    QObject *target = key == text("title") ? static_cast<QObject *>(&button) : &combo;
    WritingPeer peer;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
    const QString refusal = peer.set(target, key, value);
    QVERIFY2(refusal.contains(reason), qPrintable(refusal));
    QCOMPARE(button.text(), text("Push"));
    QCOMPARE(combo.count(), 2);
}

void PropertyWritesTest::applicationsOwnMarksStayWritable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QVariant>("written");

    const QString heavy = text("a") + QString(31, QChar(0x0301));
    QTest::newRow("a list's own item, another item changed")
        << text("pzObjectValues") << QVariant(QVariantList { text("Red"), heavy })
        << QVariant(QVariantList { text("Blue"), heavy });
    QTest::newRow("a list's own item, an item put before it")
        << text("pzObjectValues") << QVariant(QVariantList { text("Red"), heavy })
        << QVariant(QVariantList { text("Blue"), text("Green"), heavy });
    QTest::newRow("a list's own item, edited after its cluster")
        << text("pzObjectValues") << QVariant(QVariantList { text("Red"), heavy })
        << QVariant(QVariantList { text("Red"), heavy + text(" bold") });
    QTest::newRow("a title's own cluster, a word after it changed")
        << text("title") << QVariant(heavy + text(" Push")) << QVariant(heavy + text(" Pull"));
    QTest::newRow("a title's own changes of direction, a word changed")
        << text("title") << QVariant(text("Push ") + QStringLiteral("a\u05D0").repeated(1500))
        << QVariant(text("Pull ") + QStringLiteral("a\u05D0").repeated(1500));
    QTest::newRow("a title's own scripts, a word changed")
        << text("title") << QVariant(testkit::scriptWords(36) + text("Push"))
        << QVariant(testkit::scriptWords(36) + text("Pull"));
}

// What the application holds stays writable back: only what a write changes is judged, each
// item of a list on its own, and an item the list holds already not at all.
void PropertyWritesTest::applicationsOwnMarksStayWritable()
{
    QFETCH(QString, key);
    QFETCH(QVariant, held);
    QFETCH(QVariant, written);

    QComboBox combo;
    combo.setEditable(true);
    QPushButton button;
    QObject *target = &button;
    if (key == text("title")) {
        button.setText(held.toString());
    } else {
        for (const QVariant &item : held.toList())
            combo.addItem(item.toString());
        target = &combo;
    }
    WritingPeer peer;
    QCOMPARE(peer.set(target, key, written), QString());
    if (target == &button) {
        QCOMPARE(button.text(), written.toString());
    } else {
        QStringList items;
        for (int row = 0; row < combo.count(); ++row)
            items.append(combo.itemText(row));
        QCOMPARE(QVariant(items).toList(), written.toList());
    }
}

void PropertyWritesTest::valueTheObjectKeepsIsRefused_data()
{
    QTest::addColumn<int>("fixture");

    QTest::newRow("column title of a model that keeps its own") << int(ModelColumnTitle);
    QTest::newRow("pop-up title it has no item for") << int(PopUpTitle);
    QTest::newRow("control its parent keeps disabled") << int(ControlInDisabledParent);
    QTest::newRow("slider minimum it keeps, its range and value moved") << int(SliderMinimum);
}

// The setter takes the value's kind but the object keeps its own value: the write is refused
// with that reason and its kind, so that Ocellan keeps no edit (and no undo step) the target did
// not make, and what the setter changed besides is given back.
void PropertyWritesTest::valueTheObjectKeepsIsRefused()
{
    QFETCH(int, fixture);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    FixedTitlesModel model;
    auto *tree = new QTreeView;
    tree->setModel(&model);
    auto *popUp = new QComboBox;
    popUp->addItems({ text("Red"), text("Green") });
    auto *disabled = new QWidget;
    auto *field = new QLineEdit(disabled);
    disabled->setEnabled(false);
    auto *slider = new ZeroMinimumSlider;
    slider->setRange(0, 100);
    slider->setValue(90);
    for (QWidget *widget : { static_cast<QWidget *>(tree), static_cast<QWidget *>(popUp), disabled,
             static_cast<QWidget *>(slider) })
        layout->addWidget(widget);
    WritingPeer peer;

    QString refusal;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("kept its own value")));
    switch (Refusing(fixture)) {
    case ModelColumnTitle:
        refusal = peer.set(tree, text("pzHeaderCellTitle"), text("Component"), Role::Column, 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), text("Name"));
        break;
    case PopUpTitle:
        refusal = peer.set(popUp, text("title"), text("Purple"));
        QCOMPARE(popUp->currentText(), text("Red"));
        break;
    case ControlInDisabledParent:
        refusal = peer.set(field, text("enabled"), true);
        QVERIFY(!field->isEnabled());
        break;
    case SliderMinimum:
        // The range is given back before the value it bounds, else it holds the value down.
        refusal = peer.set(slider, text("minValue"), 60);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(slider->value(), 90);
        break;
    }
    QVERIFY2(refusal.contains(text("kept its own value")), qPrintable(refusal));
    QCOMPARE(peer.sent.last().value(text("refusal")), text("bad-value"));
    QCOMPARE(peer.sent.last().value(text("detail")), text("another value than its own"));
}

void PropertyWritesTest::numberALastPlaceOffIsTheNumberHeld_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("held"); // NaN: refused

    QTest::newRow("0.14 stepped up by one") << 2 << 0.14 << 0.14 + 1 << 1.14;
    QTest::newRow("0.07 stepped down by a hundredth") << 2 << 0.07 << 0.07 - 0.01 << 0.06;
    QTest::newRow("three decimals stepped up by one") << 3 << 0.118 << 0.118 + 1 << 1.118;
    QTest::newRow("three decimals stepped down by a thousandth")
        << 3 << 0.01 << 0.01 - 0.001 << 0.009;
    QTest::newRow("a real extra decimal") << 2 << 0.14 << 3.141 << qQNaN();
}

// A sum of binary fractions errs in its last place: that number is the one the widget holds,
// and is taken as it; a number with a decimal the widget does not show is still refused, and
// the refusal says so.
void PropertyWritesTest::numberALastPlaceOffIsTheNumberHeld()
{
    QFETCH(int, decimals);
    QFETCH(double, before);
    QFETCH(double, written);
    QFETCH(double, held);

    QWidget window;
    auto *spin = new QDoubleSpinBox(&window);
    spin->setDecimals(decimals);
    spin->setRange(-100, 100);
    spin->setValue(before);
    WritingPeer peer;
    const QString moreDecimals = QStringLiteral("cannot hold more than %1 decimals").arg(decimals);
    if (std::isnan(held))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(moreDecimals));
    const QString refusal = peer.set(spin, text("doubleValue"), written);
    QCOMPARE(refusal.isEmpty(), !std::isnan(held));
    QVERIFY2(refusal.isEmpty() || refusal.contains(moreDecimals), qPrintable(refusal));
    QCOMPARE(spin->value(), std::isnan(held) ? before : held);
}

void PropertyWritesTest::wholeNumberALastPlaceOffIsTheWholeNumber_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<double>("written");
    QTest::addColumn<int>("held"); // -1: refused

    for (const char *widget : { "spin box", "slider", "progress bar" }) {
        QTest::addRow("%s given 3 less a last place", widget)
            << text(widget) << std::nextafter(3.0, 0.0) << 3;
        QTest::addRow("%s given 3 and a last place", widget)
            << text(widget) << std::nextafter(3.0, 4.0) << 3;
        QTest::addRow("%s given 2.5", widget) << text(widget) << 2.5 << -1;
    }
}

// A whole-number widget takes a number a last place off a whole one as that whole number, never
// the one below it; a fraction is refused.
void PropertyWritesTest::wholeNumberALastPlaceOffIsTheWholeNumber()
{
    QFETCH(QString, widget);
    QFETCH(double, written);
    QFETCH(int, held);

    QWidget window;
    QWidget *target = nullptr;
    std::function<int()> value;
    if (widget == text("spin box")) {
        auto *spin = new QSpinBox(&window);
        spin->setRange(0, 10);
        spin->setValue(7);
        value = [spin] { return spin->value(); };
        target = spin;
    } else if (widget == text("slider")) {
        auto *slider = new QSlider(&window);
        slider->setRange(0, 10);
        slider->setValue(7);
        value = [slider] { return slider->value(); };
        target = slider;
    } else {
        auto *bar = new QProgressBar(&window);
        bar->setRange(0, 10);
        bar->setValue(7);
        value = [bar] { return bar->value(); };
        target = bar;
    }
    WritingPeer peer;
    if (held < 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("cannot hold fractions")));
    const QString refusal = peer.set(target, text("doubleValue"), written);
    QCOMPARE(refusal.isEmpty(), held >= 0);
    QCOMPARE(value(), held < 0 ? 7 : held);
}

void PropertyWritesTest::comboItemsChangeAsOneChange_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("currentAfter");

    const QStringList presets { text("(default)"), text("Studio") };
    QTest::newRow("item added at the end")
        << presets << 0 << QStringList { text("(default)"), text("Studio"), text("Item") }
        << text("(default)");
    QTest::newRow("item added before the current one")
        << presets << 1 << QStringList { text("Item"), text("(default)"), text("Studio") }
        << text("Studio");
    QTest::newRow("item removed before the current one")
        << presets << 1 << QStringList { text("Studio") } << text("Studio");
    QTest::newRow("current item removed")
        << presets << 1 << QStringList { text("(default)") } << text("Studio");
    QTest::newRow("every item replaced")
        << presets << 0 << QStringList { text("One"), text("Two"), text("Three") }
        << text("(default)");
    QTest::newRow("all items removed") << presets << 0 << QStringList {} << text("(default)");
}

// A combo box given a new list changes once: the application hears of the current item only
// if it changed, and only in its final state, never an empty combo or a row in between; the
// list written back (an undo) gives the old one exactly, with its current item.
void PropertyWritesTest::comboItemsChangeAsOneChange()
{
    QFETCH(QStringList, items);
    QFETCH(int, current);
    QFETCH(QStringList, written);
    QFETCH(QString, currentAfter);

    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(current);
    WritingPeer peer;
    ComboListener listener(combo);

    QCOMPARE(peer.set(combo, text("pzObjectValues"), QVariantList(written.begin(), written.end())),
        QString());
    QCOMPARE(listener.state().section(u']', 0, 0).mid(1), written.join(u','));
    QCOMPARE(combo->currentText(), currentAfter);
    for (const QString &state : std::as_const(listener.states))
        QCOMPARE(state, listener.state());
    QVERIFY2(listener.announcements.size()
            == QSet<QString>(listener.announcements.cbegin(), listener.announcements.cend()).size(),
        qPrintable(listener.announcements.join(u'\n')));

    listener.states.clear();
    QCOMPARE(peer.set(combo, text("pzObjectValues"), QVariantList(items.begin(), items.end())),
        QString());
    QCOMPARE(listener.state().section(u']', 0, 0).mid(1), items.join(u','));
    QCOMPARE(combo->currentText(), items.at(current));
    QCOMPARE(combo->currentIndex(), current);
    for (const QString &state : std::as_const(listener.states))
        QCOMPARE(state, listener.state());
}

void PropertyWritesTest::comboItemsKeepTheDataOfRowsThatStay_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("written");
    // Per row after the write, the data the application gave it (none for a new row).
    QTest::addColumn<QVariantList>("data");

    QTest::newRow("an item put between two")
        << QStringList { text("Small"), text("Large") }
        << QStringList { text("Small"), text("Medium"), text("Large") }
        << QVariantList { 0, QVariant(), 1 };
    // The rows both lists begin with stay, the repeated pair after them goes.
    QTest::newRow("a pair given twice, cut to once")
        << QStringList { text("a"), text("b"), text("a"), text("b") }
        << QStringList { text("a"), text("b") } << QVariantList { 0, 1 };
    QTest::newRow("the first item taken out")
        << QStringList { text("a"), text("b"), text("c") } << QStringList { text("b"), text("c") }
        << QVariantList { 1, 2 };
}

// Rows a new list leaves as they were keep what the application gave them besides their text.
void PropertyWritesTest::comboItemsKeepTheDataOfRowsThatStay()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, written);
    QFETCH(QVariantList, data);

    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    for (qsizetype row = 0; row < items.size(); ++row)
        combo->addItem(items.at(row), int(row));
    WritingPeer peer;
    QCOMPARE(peer.set(combo, text("pzObjectValues"), QVariantList(written.begin(), written.end())),
        QString());
    QCOMPARE(combo->count(), written.size());
    for (int row = 0; row < combo->count(); ++row) {
        QCOMPARE(combo->itemText(row), written.at(row));
        QCOMPARE(combo->itemData(row), data.at(row));
    }
}

// A combo box that shows the children of one item of its model changes those rows, and no
// other of the model's.
void PropertyWritesTest::comboItemsChangeUnderItsRoot()
{
    QStandardItemModel model;
    for (const char *name : { "Top", "Other" })
        model.appendRow(new QStandardItem(text(name)));
    for (const char *name : { "x", "y", "z" })
        model.item(0)->appendRow(new QStandardItem(text(name)));
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setModel(&model);
    combo->setRootModelIndex(model.index(0, 0));
    WritingPeer peer;
    QCOMPARE(
        peer.set(combo, text("pzObjectValues"), QVariantList { text("x"), text("z") }), QString());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.item(0)->text(), text("Top"));
    QCOMPARE(model.item(1)->text(), text("Other"));
    QCOMPARE(model.item(0)->rowCount(), 2);
    QCOMPARE(model.item(0)->child(0)->text(), text("x"));
    QCOMPARE(model.item(0)->child(1)->text(), text("z"));
}

// A new range raises a slider's tick interval so that its tick marks stay few; when the range
// grew the window past the bound and is given back, the interval comes back with it.
void PropertyWritesTest::writeUndoneForGrowthGivesBackAllItChanged()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *slider = new RangeWideSlider;
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    layout->addWidget(slider);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    WritingPeer peer;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    const QString refusal = peer.set(slider, text("maxValue"), 20'000);
    QVERIFY2(refusal.contains(text("larger than a frame may be")), qPrintable(refusal));
    QCOMPARE(slider->maximum(), 100);
    QCOMPARE(slider->tickInterval(), 1);
    QCOMPARE(window.size(), size);
}

void PropertyWritesTest::writeDuringAGiveBackIsHeldToBounds_data()
{
    QTest::addColumn<Written>("written");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");

    QTest::newRow("title of 5,000 characters")
        << ButtonTitle << text("title") << QVariant(QString(5000, u'a'))
        << text("is not a value for");
    QTest::newRow("document of 70,000 characters")
        << TextViewDocument << text("pzAttributedString")
        << QVariant(QStringLiteral("abcdefg\n").repeated(8750)) << text("is not a value for");
    QTest::newRow("label title laid out 6,000,000 px high")
        << LabelTitle << text("pzTitle")
        << QVariant(QStringLiteral("<p style=\"margin-top:300000px\">x</p>").repeated(20))
        << text("pixels high");
}

// Giving the application's own value back runs its slots, and one may run an event loop (a
// dialog, processEvents) in which a peer's next write comes: that write waits for the one under
// way and is held to a peer's bounds all the same.
void PropertyWritesTest::writeDuringAGiveBackIsHeldToBounds()
{
    QFETCH(Written, written);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *slider = new RangeWideSlider;
    slider->setRange(0, 100);
    layout->addWidget(slider);
    auto *button = new QPushButton(text("Push"));
    layout->addWidget(button);
    auto *view = new QTextEdit;
    layout->addWidget(view);
    auto *label = new QLabel(text("Notes"));
    layout->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QObject *const target = written == ButtonTitle ? static_cast<QObject *>(button)
        : written == TextViewDocument              ? static_cast<QObject *>(view)
                                                   : static_cast<QObject *>(label);
    WritingPeer peer;
    (void)peer.index(target);
    bool inLoop = false;
    bool writtenInLoop = false;
    QString refusal;
    connect(slider, &QSlider::rangeChanged, slider, [&](int, int maximum) {
        if (maximum != 100 || inLoop)
            return;
        inLoop = true;
        QTimer::singleShot(0, slider, [&] {
            refusal = peer.set(target, key, value);
            writtenInLoop = true;
        });
        (void)QTest::qWaitFor([&] { return writtenInLoop; }, 10000);
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    QVERIFY(!peer.set(slider, text("maxValue"), 20'000).isEmpty());
    QVERIFY(writtenInLoop);
    QCOMPARE(refusal, QString());
    QTRY_VERIFY(!peer.session.isHolding());
    refusal = peer.sent.last().value(text("error")).toString();
    QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

// A view the application made larger than the bound (a page in a scroll area) may still grow
// by a write; one within the bound may not be grown past it.
void PropertyWritesTest::viewTheApplicationMadeLargeGrowsByAWrite()
{
    QScrollArea area;
    area.resize(400, 300);
    auto *page = new QWidget;
    page->resize(3000, 2000);
    area.setWidget(page);
    WritingPeer peer;
    QCOMPARE(peer.set(page, text("frame"),
                 QVariant::fromValue(platform::Rect { { 0, 0 }, { 3000, 2100 } })),
        QString());
    QCOMPARE(page->size(), QSize(3000, 2100));

    auto *small = new QWidget(page);
    small->setGeometry(0, 0, 100, 100);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    QVERIFY(!peer.set(small, text("frame"),
                     QVariant::fromValue(platform::Rect { { 0, 0 }, { 2000, 2000 } }))
                 .isEmpty());
    QCOMPARE(small->size(), QSize(100, 100));
}

// A view whose area is the bound is within it: a write that would grow it past is refused.
void PropertyWritesTest::viewAtTheAreaBoundIsNotGrownPastIt()
{
    QWidget window;
    window.resize(400, 300);
    auto *view = new QWidget(&window);
    // Its layout keeps it at least as large as its content.
    auto *layout = new QVBoxLayout(view);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(text("Short"));
    layout->addWidget(label);
    view->setGeometry(0, 0, 1920, 1200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(qint64(label->width()) * label->height(), qint64(1920) * 1200);
    WritingPeer peer;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("larger than a frame may be")));
    const QString refusal = peer.set(label, text("pzTitle"), QString(400, u'W'));
    QVERIFY2(refusal.contains(text("larger than a frame may be")), qPrintable(refusal));
    QCOMPARE(label->text(), text("Short"));
}

// An editable combo box shows its line edit's placeholder, not its own (which shows only in a
// pop-up with no current item): a write gives the line edit the text.
void PropertyWritesTest::editableComboShowsThePlaceholderOfItsField()
{
    QComboBox combo;
    combo.setEditable(true);
    combo.setPlaceholderText(text("Own"));
    WritingPeer peer;
    QCOMPARE(peer.set(&combo, text("pzPlaceholderString"), text("Search")), QString());
    QCOMPARE(combo.lineEdit()->placeholderText(), text("Search"));
    QCOMPARE(combo.placeholderText(), text("Own"));
}

enum Holding {
    OneDecimalSpin,
    WholeSpin,
    TreeIndentation,
    ColumnWidth,
    TableRowHeight,
    TableGrid,
    DialNotches,
    TabView,
};

void PropertyWritesTest::refusalSaysWhatTheWidgetCannotHold_data()
{
    QTest::addColumn<int>("holding");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("detail");

    QTest::newRow("two decimals in a one-decimal spin box")
        << int(OneDecimalSpin) << text("doubleValue") << QVariant(0.55)
        << text("more than 1 decimal");
    QTest::newRow("a fraction in a whole-number spin box")
        << int(WholeSpin) << text("doubleValue") << QVariant(2.5) << text("fractions");
    QTest::newRow("a negative step")
        << int(WholeSpin) << text("increment") << QVariant(-1) << text("a negative step");
    QTest::newRow("a number past an int")
        << int(WholeSpin) << text("maxValue") << QVariant(1e12) << text("numbers past 2147483647");
    QTest::newRow("an indentation past the largest length")
        << int(TreeIndentation) << text("indentationPerLevel") << QVariant(9000)
        << text("more than 8192");
    QTest::newRow("a negative column width")
        << int(ColumnWidth) << text("width") << QVariant(-3) << text("less than 0");
    QTest::newRow("a row height of nothing")
        << int(TableRowHeight) << text("rowHeight") << QVariant(0) << text("less than 1");
    QTest::newRow("a grid of vertical lines only")
        << int(TableGrid) << text("gridStyleMask") << QVariant(1)
        << text("a grid in one direction only");
    QTest::newRow("a grid of horizontal lines only")
        << int(TableGrid) << text("gridStyleMask") << QVariant(2)
        << text("a grid in one direction only");
    QTest::newRow("a dial's notches counted otherwise than it draws them")
        << int(DialNotches) << text("numberOfTickMarks") << QVariant(5)
        << text("another number of notches than the ");
    QTest::newRow("tabless pages with a line")
        << int(TabView) << text("tabViewType") << QVariant(5)
        << text("a line around tabless pages, which it draws in a frame or without");
    QTest::newRow("tabless pages without a border, in a frame")
        << int(TabView) << text("tabViewType") << QVariant(6)
        << text("tabless pages without a border, which it draws in a frame");
}

// A number the widget cannot hold by its form (its decimals, a length past the bounds) is
// refused with what it cannot hold, which Ocellan's sentence names; the widget keeps its value.
void PropertyWritesTest::refusalSaysWhatTheWidgetCannotHold()
{
    QFETCH(int, holding);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, detail);

    ShownWidgets widgets;
    widgets.oneDecimal->setValue(0.5);
    widgets.whole->setValue(3);
    WritingPeer peer;
    QObject *object = nullptr;
    Role role = Role::Object;
    QVariant before;
    switch (Holding(holding)) {
    case OneDecimalSpin:
        object = widgets.oneDecimal;
        break;
    case WholeSpin:
        object = widgets.whole;
        break;
    case TreeIndentation:
        object = widgets.tree;
        break;
    case ColumnWidth:
        object = widgets.table;
        role = Role::Column;
        break;
    case TableRowHeight:
    case TableGrid:
        object = widgets.table;
        break;
    case DialNotches:
        object = widgets.dial;
        break;
    case TabView:
        object = widgets.tabs;
        break;
    }
    before = peer.properties(object, role).value(key);
    QVERIFY2(before.isValid(), qPrintable(key + text(" is not reported")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(detail)));
    const QString refusal = peer.set(object, key, value, role);
    QVERIFY2(refusal.contains(detail), qPrintable(refusal));
    QCOMPARE(peer.sent.last().value(text("refusal")), text("bad-value"));
    QVERIFY2(peer.sent.last().value(text("detail")).toString().startsWith(detail),
        qPrintable(peer.sent.last().value(text("detail")).toString()));
    QVERIFY(platform::isEqual(peer.properties(object, role).value(key), before));
}

void PropertyWritesTest::valueReadIsWhatTheApplicationShows_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("key");
    // The value as the person sees it in the application.
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("a window without a maximum size has none")
        << int(WindowMaximum) << text("pzContentMaxSize") << platform::nullObject();
    QTest::newRow("tab titles as the tabs draw them, without mnemonics")
        << int(TabTitles) << text("pzTabViewItemTitles")
        << QVariant(QVariantList { text("MIDI"), text("Settings"), text("R&D") });
    QTest::newRow("a header's title font")
        << int(HeaderFont) << text("pzHeaderCellFont")
        << QVariant::fromValue(platform::Font { text("DejaVu Sans-Bold"), 15 });
    QTest::newRow("a column the header bounds by no maximum has none")
        << int(ColumnMaximum) << text("maxWidth") << platform::nullObject();
}

void PropertyWritesTest::valueReadIsWhatTheApplicationShows()
{
    QFETCH(int, shown);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    ShownWidgets widgets;
    WritingPeer peer;
    QVariantMap read;
    switch (Shown(shown)) {
    case WindowMaximum:
        read = peer.properties(&widgets.window, Role::Window);
        break;
    case TabTitles:
        read = peer.properties(widgets.tabs);
        break;
    case HeaderFont:
    case ColumnMaximum:
        read = peer.properties(widgets.table, Role::Column, 0);
        break;
    }
    QVERIFY2(read.contains(key), qPrintable(key + text(" is not reported")));
    QVERIFY2(platform::isEqual(read.value(key), expected),
        qPrintable(platform::describe(read.value(key), 200)));
}

enum Offered {
    PopUpRowEnabled,
    LabelBorder,
    FieldBorder,
    WindowMaximumNone,
    HeaderFontWritten,
    HeaderAlignment,
    GridNone,
    GridDashed,
    DialNotchesHidden,
    TabsHidden,
};

void PropertyWritesTest::offeredKeyTakesItsValue_data()
{
    QTest::addColumn<int>("offered");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("a pop-up row turned off")
        << int(PopUpRowEnabled) << text("enabled") << QVariant(false);
    QTest::newRow("a label given a line border")
        << int(LabelBorder) << text("pzTextBorderType") << QVariant(1);
    QTest::newRow("a line edit without its border")
        << int(FieldBorder) << text("pzTextBorderType") << QVariant(0);
    QTest::newRow("a window's maximum size taken off")
        << int(WindowMaximumNone) << text("pzContentMaxSize") << platform::nullObject();
    QTest::newRow("a header given a title font")
        << int(HeaderFontWritten) << text("pzHeaderCellFont")
        << QVariant::fromValue(platform::Font { text("DejaVu Sans"), 17 });
    QTest::newRow("a column's title aligned right")
        << int(HeaderAlignment) << text("pzHeaderCellAlignment") << QVariant(1);
    QTest::newRow("a table's grid taken off")
        << int(GridNone) << text("gridStyleMask") << QVariant(0);
    QTest::newRow("a table's grid dashed")
        << int(GridDashed) << text("gridStyleMask") << QVariant(9);
    QTest::newRow("a dial's notches hidden")
        << int(DialNotchesHidden) << text("numberOfTickMarks") << QVariant(0);
    QTest::newRow("a tab view made tabless, its pages in their frame")
        << int(TabsHidden) << text("tabViewType") << QVariant(4);
}

// A control the inspector offers for the component takes the values it offers: the write is
// taken, the application shows it, and it reads back as written.
void PropertyWritesTest::offeredKeyTakesItsValue()
{
    QFETCH(int, offered);
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    ShownWidgets widgets;
    widgets.window.setMaximumSize(640, 480);
    WritingPeer peer;
    QObject *object = nullptr;
    Role role = Role::Object;
    int part = 0;
    switch (Offered(offered)) {
    case PopUpRowEnabled:
        object = widgets.popUp;
        role = Role::PopUpItem;
        part = 1;
        break;
    case LabelBorder:
        object = widgets.label;
        role = Role::Cell;
        break;
    case FieldBorder:
        object = widgets.field;
        break;
    case WindowMaximumNone:
        object = &widgets.window;
        role = Role::Window;
        break;
    case HeaderFontWritten:
    case HeaderAlignment:
        object = widgets.table;
        role = Role::Column;
        break;
    case GridNone:
    case GridDashed:
        object = widgets.table;
        break;
    case DialNotchesHidden:
        object = widgets.dial;
        break;
    case TabsHidden:
        object = widgets.tabs;
        break;
    }
    const QString refusal = peer.set(object, key, value, role, part);
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    switch (Offered(offered)) {
    case PopUpRowEnabled: {
        const auto *model = qobject_cast<QStandardItemModel *>(widgets.popUp->model());
        QVERIFY(model);
        QVERIFY(!model->item(1)->isEnabled());
        break;
    }
    case LabelBorder:
        QCOMPARE(widgets.label->frameShape(), QFrame::Box);
        break;
    case FieldBorder:
        QVERIFY(!widgets.field->hasFrame());
        break;
    case WindowMaximumNone:
        QCOMPARE(widgets.window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        break;
    case HeaderFontWritten:
        QCOMPARE(widgets.headerModel.headerData(0, Qt::Horizontal, Qt::FontRole)
                     .value<QFont>()
                     .pointSize(),
            17);
        break;
    case HeaderAlignment:
        QCOMPARE(
            Qt::Alignment(
                widgets.headerModel.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
                & Qt::AlignHorizontal_Mask,
            Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case GridNone:
        QVERIFY(!widgets.table->showGrid());
        break;
    case GridDashed:
        QVERIFY(widgets.table->showGrid());
        QCOMPARE(widgets.table->gridStyle(), Qt::DashLine);
        break;
    case DialNotchesHidden:
        QVERIFY(!widgets.dial->notchesVisible());
        break;
    case TabsHidden:
        QVERIFY(widgets.tabs->tabBar()->isHidden());
        break;
    }
    QVERIFY2(platform::isEqual(peer.properties(object, role, part).value(key), value),
        qPrintable(platform::describe(peer.properties(object, role, part).value(key), 200)));
}

// The pages a tab widget does not show are its to hide: a page reads hidden where its tab is,
// and hiding or showing it hides or shows its tab, never drawing a second page over the current
// one.
void PropertyWritesTest::tabPageIsHiddenWithItsTab()
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    for (const char *title : { "Audio", "MIDI", "Other" })
        tabs->addTab(new QLabel(text(title)), text(title));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WritingPeer peer;
    QWidget *other = tabs->widget(1);
    const auto shownPages = [&] {
        int shown = 0;
        for (int page = 0; page < tabs->count(); ++page)
            shown += tabs->widget(page)->isVisible() ? 1 : 0;
        return shown;
    };
    QCOMPARE(peer.properties(other).value(text("hidden")), QVariant(false));

    QCOMPARE(peer.set(other, text("hidden"), false), QString());
    QCOMPARE(shownPages(), 1);
    QCOMPARE(tabs->currentIndex(), 0);

    QCOMPARE(peer.set(other, text("hidden"), true), QString());
    QVERIFY(!tabs->isTabVisible(1));
    QCOMPARE(peer.properties(other).value(text("hidden")), QVariant(true));
    QCOMPARE(peer.set(other, text("hidden"), false), QString());
    QVERIFY(tabs->isTabVisible(1));
    QCOMPARE(shownPages(), 1);
}

// A stacked widget without tabs shows its current page alone: another page shown would draw
// over it, and is refused with the reason.
void PropertyWritesTest::stackedPageShowsOnlyAsTheCurrentOne()
{
    QWidget window;
    auto *stack = new QStackedWidget(&window);
    stack->addWidget(new QLabel(text("First")));
    stack->addWidget(new QLabel(text("Second")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WritingPeer peer;
    QWidget *second = stack->widget(1);
    QCOMPARE(peer.properties(second).value(text("hidden")), QVariant(true));

    const QString refusal = peer.set(second, text("hidden"), false);
    QVERIFY2(refusal.contains(text("one page at a time")), qPrintable(refusal));
    QVERIFY(!second->isVisible());
    QCOMPARE(peer.set(stack->widget(0), text("hidden"), true), QString());
    QVERIFY(!stack->widget(0)->isVisible());
}

} // namespace

// Turning a pop-up's row off gives back the row chosen before a write turned it on, to the peer
// whose write that was. Another peer made no such choice: its turning the row off is refused,
// and the pop-up keeps the row chosen.
void PropertyWritesTest::popUpChoiceIsGivenBackToItsWriterOnly_data()
{
    QTest::addColumn<bool>("byTheWriter");
    QTest::addColumn<int>("chosenAfter");
    QTest::newRow("the peer that chose") << true << 0;
    QTest::newRow("another peer") << false << 1;
}

void PropertyWritesTest::popUpChoiceIsGivenBackToItsWriterOnly()
{
    QFETCH(bool, byTheWriter);
    QFETCH(int, chosenAfter);
    QWidget window;
    auto *popUp = new QComboBox(&window);
    popUp->addItems({ text("Red"), text("Green"), text("Blue") });
    WritingPeer writer;
    WritingPeer other;
    QCOMPARE(writer.set(popUp, text("state"), 1, Role::PopUpItem, 1), QString());
    QCOMPARE(popUp->currentIndex(), 1);

    WritingPeer &undoer = byTheWriter ? writer : other;
    if (!byTheWriter)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(text("not a value for \"state\"")));
    const QString refusal = undoer.set(popUp, text("state"), 0, Role::PopUpItem, 1);
    QCOMPARE(refusal.isEmpty(), byTheWriter);
    QCOMPARE(popUp->currentIndex(), chosenAfter);
}

QTEST_MAIN(PropertyWritesTest)
#include "tst_propertywrites.moc"
