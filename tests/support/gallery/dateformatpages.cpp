/*
 * Shows the date-format editors bound to two selected objects, so that both agreeing and differing
 * values can be seen. An owner object exposes an array controller holding two formatter items, and
 * the editors reach their value through a key path that goes from the owner to the controller, its
 * selection and then a format property. The first page has the basic editors with a sample above
 * each, the second the advanced ones. Owner and editor nodes are children of the page widget and
 * go when it goes.
 */
#include "gallery.h"

#include "editors/inspectoradvancedpretenfourdateformatproperty.h"
#include "editors/inspectoradvancedtenfourdateformatproperty.h"
#include "editors/inspectorbasicpretenfourdateformatproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "inspector/inspectorlabel.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"

#include <QGridLayout>

namespace {

// One date formatter of the page: a pattern, a percent format and a format the two disagree on.
class FormatterItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant dateFormat READ dateFormat WRITE setDateFormat)
    Q_PROPERTY(QVariant percentFormat READ percentFormat WRITE setPercentFormat)
    Q_PROPERTY(QVariant otherFormat READ otherFormat WRITE setOtherFormat)

public:
    // The first two formats are the same in every item; only the third comes from the caller,
    // which is how two items come to disagree on it.
    FormatterItem(const QString &other, QObject *parent)
        : platform::Object(parent)
        , m_dateFormat(QStringLiteral("EEE, MMM d, yyyy 'at' h:mm a"))
        , m_percentFormat(QStringLiteral("%b %1d, %Y"))
        , m_otherFormat(other)
    { }

    QVariant dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QVariant &value)
    {
        // The key passed along must match the property's name: the Q_PROPERTY has no NOTIFY
        // signal, so this call is what announces the change.
        setValueAndNotify(m_dateFormat, value, QStringLiteral("dateFormat"));
    }
    QVariant percentFormat() const { return m_percentFormat; }
    void setPercentFormat(const QVariant &value)
    {
        setValueAndNotify(m_percentFormat, value, QStringLiteral("percentFormat"));
    }
    QVariant otherFormat() const { return m_otherFormat; }
    void setOtherFormat(const QVariant &value)
    {
        setValueAndNotify(m_otherFormat, value, QStringLiteral("otherFormat"));
    }

private:
    QVariant m_dateFormat;
    QVariant m_percentFormat;
    QVariant m_otherFormat;
};

class FormatterOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)

public:
    explicit FormatterOwner(QObject *parent)
        : platform::Object(parent)
    {
        // The items differ only in otherFormat, "d/M/yy" against "M/d/yy". They are children of
        // this owner, which deletes them.
        auto *first = new FormatterItem(QStringLiteral("d/M/yy"), this);
        auto *second = new FormatterItem(QStringLiteral("M/d/yy"), this);
        const QVariantList both { platform::fromObject(first), platform::fromObject(second) };
        // The content is set first, since the selection is made of objects in it. Selecting both
        // is what gives the editors two values to combine.
        m_controller.setContent(both);
        m_controller.setSelectedObjects(both);
    }

    // Returns the address of a member, so the caller must not delete it or keep it beyond this
    // owner.
    QObject *items() { return &m_controller; }

private:
    // As a member it is destroyed before the QObject base deletes the child items, so the
    // controller never outlives the objects it lists.
    platform::ArrayController m_controller;
};

QString selected(const char *key)
{
    // For "dateFormat" this gives "items.selection.dateFormat", which is resolved starting from
    // the owner; "items" has to match the owner's property name.
    return QStringLiteral("items.selection.") + QLatin1String(key);
}

} // namespace

void addDateFormatPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Date-format editors (two objects selected)"), [] {
        auto *host = new QWidget;
        auto *owner = new FormatterOwner(host);
        auto *grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(6);
        int column = 0;
        // Captures by reference, which holds because the lambda is called only while this page
        // function is still running.
        const auto addColumn
            = [&](const QString &heading, const char *key, QStringView editorClass, bool percent) {
                  using namespace Qt::StringLiterals;
                  PZInspectorLabel *label = PZInspectorLabel::sliverLabel();
                  label->setText(heading);
                  grid->addWidget(label, 0, column, Qt::AlignLeft);
                  // The flag tells the sample which kind of format it gets, so it has to agree
                  // with the editor class passed in the same call: true goes with the PreTenFour
                  // editor.
                  auto *sample = makeNode<PZInspectorDateFormatSampleProperty>(owner,
                      { { "preTenFourFormat"_L1, percent }, { "title"_L1, u"Sample"_s },
                          { "keyPath"_L1, selected(key) } });
                  // The node is parented to the host separately from its view: the layout takes
                  // over the view only, and the node has to stay alive behind it.
                  sample->setParent(host);
                  grid->addWidget(sample->view(), 1, column, Qt::AlignTop);
                  // The editor class is chosen by name at run time, so a misspelt name is not
                  // caught by the compiler.
                  PZInspectorNode *editor = makeNode(editorClass, owner,
                      { { "placeholder"_L1, u"No format"_s }, { "keyPath"_L1, selected(key) } });
                  editor->setParent(host);
                  editor->view()->setFixedWidth(240);
                  grid->addWidget(editor->view(), 2, column, Qt::AlignTop);
                  ++column;
              };
        addColumn(QStringLiteral("Pattern format"), "dateFormat",
            u"PZInspectorBasicTenFourDateFormatProperty", false);
        addColumn(QStringLiteral("Percent format"), "percentFormat",
            u"PZInspectorBasicPreTenFourDateFormatProperty", true);
        addColumn(QStringLiteral("Formats that differ"), "otherFormat",
            u"PZInspectorBasicTenFourDateFormatProperty", false);
        // The heading, sample and editor fill rows 0 to 2; the empty row 3 takes the spare height
        // and keeps them at the top.
        grid->setRowStretch(3, 1);
        return host;
    });
    gallery.addPage(QStringLiteral("Advanced date-format editors (two objects selected)"), [] {
        auto *host = new QWidget;
        // A fresh owner with its own items, so an edit on this page does not show on the other.
        auto *owner = new FormatterOwner(host);
        auto *grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        int column = 0;
        const auto addColumn
            = [&](const QString &heading, const char *key, QStringView editorClass) {
                  using namespace Qt::StringLiterals;
                  PZInspectorLabel *label = PZInspectorLabel::sliverLabel();
                  label->setText(heading);
                  grid->addWidget(label, 0, column, Qt::AlignLeft);
                  PZInspectorNode *editor = makeNode(editorClass, owner,
                      { { "title"_L1, u"Format"_s }, { "keyPath"_L1, selected(key) } });
                  editor->setParent(host);
                  editor->view()->setFixedWidth(240);
                  grid->addWidget(editor->view(), 1, column, Qt::AlignTop);
                  ++column;
              };
        addColumn(QStringLiteral("Pattern format"), "dateFormat",
            u"PZInspectorAdvancedTenFourDateFormatProperty");
        addColumn(QStringLiteral("Percent format"), "percentFormat",
            u"PZInspectorAdvancedPreTenFourDateFormatProperty");
        addColumn(QStringLiteral("Formats that differ"), "otherFormat",
            u"PZInspectorAdvancedTenFourDateFormatProperty");
        // There is no sample row here, so the editors are in row 1 and the stretch falls on row 2.
        grid->setRowStretch(2, 1);
        return host;
    });
}

#include "dateformatpages.moc"
