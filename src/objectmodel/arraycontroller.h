#pragma once

#include "objectmodel/controllerkeys.h"
#include "objectmodel/object.h"
#include "objectmodel/sortdescriptor.h"
#include "platform/indexset.h"

#include <QVariantList>

#include <functional>
#include <memory>

namespace platform {

class SelectionProxy;

// A controller of an array of objects (QObjects or dictionaries): it arranges its content
// (filtered by a predicate, then ordered by sort descriptors), keeps a selection of the
// arranged objects, and answers "selection", a proxy whose keys are the common values of the
// selected objects. Every key is observable with key-value observing, also through the
// arranged and selected objects ("arrangedObjects.title",
// "selectedObjects.@distinctUnionOfObjects.enabled", "selection.title").
//
// The selection is kept by object: when the content, the filter or the order change, the
// objects that stay arranged stay selected (preservesSelection), an empty selection becomes the
// first arranged object (avoidsEmptySelection), and objects added through the controller are
// selected (selectsInsertedObjects).
//
//     platform::ArrayController controller;
//     controller.setSortDescriptors({{QStringLiteral("name")}});
//     platform::bind(&controller, QStringLiteral("contentArray"), model, QStringLiteral("items"));
//     platform::bind(lineEdit, QStringLiteral("text"), &controller,
//                    QStringLiteral("selection.name"));
class ArrayController : public Object
{
    Q_OBJECT
    Q_PROPERTY(QVariantList content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QVariantList arrangedObjects READ arrangedObjects NOTIFY arrangedObjectsChanged)
    Q_PROPERTY(platform::IndexSet selectionIndexes READ selectionIndexes WRITE setSelectionIndexes
            NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList selectedObjects READ selectedObjects WRITE setSelectedObjects NOTIFY
            selectionChanged)
    Q_PROPERTY(QObject *selection READ selection CONSTANT)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY selectionChanged)
    Q_PROPERTY(bool avoidsEmptySelection READ avoidsEmptySelection WRITE setAvoidsEmptySelection)
    Q_PROPERTY(bool preservesSelection READ preservesSelection WRITE setPreservesSelection)
    Q_PROPERTY(
        bool selectsInsertedObjects READ selectsInsertedObjects WRITE setSelectsInsertedObjects)

public:
    struct Key : ControllerKeys
    {
        static constexpr QLatin1StringView selectionIndexes { "selectionIndexes" };
        static constexpr QLatin1StringView selection { "selection" };
        static constexpr QLatin1StringView canRemove { "canRemove" };
        static constexpr QLatin1StringView filterPredicate { "filterPredicate" };
    };

    using Predicate = std::function<bool(const QVariant &object)>;

    explicit ArrayController(QObject *parent = nullptr);
    ~ArrayController() override;

    QVariantList content() const { return m_content; }
    void setContent(const QVariantList &content);
    // Takes the content and selects, of the objects, those arranged, in one arrangement.
    void setContent(const QVariantList &content, const QVariantList &selection);

    // Objects are arranged when the predicate answers true for them; no predicate keeps all.
    Predicate filterPredicate() const { return m_filterPredicate; }
    void setFilterPredicate(const Predicate &predicate);
    SortDescriptors sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const SortDescriptors &descriptors);
    // Arranges the content again, for changes the controller cannot see (a key the order or
    // the filter depends on).
    void rearrangeObjects();

    QVariantList arrangedObjects() const { return m_arranged; }
    IndexSet selectionIndexes() const;
    // Selects the arranged objects at the indexes; indexes past the end are ignored.
    void setSelectionIndexes(const IndexSet &indexes);
    QVariantList selectedObjects() const { return m_selected; }
    void setSelectedObjects(const QVariantList &objects);
    QObject *selection() const;
    bool canRemove() const { return !m_selected.isEmpty(); }

    bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids) { m_avoidsEmptySelection = avoids; }
    bool preservesSelection() const { return m_preservesSelection; }
    void setPreservesSelection(bool preserves) { m_preservesSelection = preserves; }
    bool selectsInsertedObjects() const { return m_selectsInsertedObjects; }
    void setSelectsInsertedObjects(bool selects) { m_selectsInsertedObjects = selects; }

    // Adds to the end of the content.
    void addObject(const QVariant &object);
    // Inserts before the arranged object at the index (at the end of the content when the
    // index is the arranged count).
    void insertObject(const QVariant &object, qsizetype arrangedIndex);
    // Removes every occurrence of the object from the content.
    void removeObject(const QVariant &object);
    void remove();

    bool readKey(const QString &key, QVariant &value) const override;
    bool writeKey(const QString &key, const QVariant &value) override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;

Q_SIGNALS:
    void contentChanged();
    void arrangedObjectsChanged();
    void selectionChanged();

private:
    // Takes the new content and announces it; arranging it is the caller's.
    void replaceContent(const QVariantList &content);
    void arrange(const QVariantList &content, const QVariantList &wantedSelection);
    QVariantList arranged(const QVariantList &content) const;
    qsizetype arrangedIndexOf(const QVariant &object) const;

    QVariantList m_content;
    QVariantList m_arranged;
    QVariantList m_selected;
    Predicate m_filterPredicate;
    SortDescriptors m_sortDescriptors;
    std::unique_ptr<SelectionProxy> m_selection;
    bool m_avoidsEmptySelection = true;
    bool m_preservesSelection = true;
    bool m_selectsInsertedObjects = true;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ArrayController::Predicate)
