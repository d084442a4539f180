#pragma once

#include "objectmodel/object.h"
#include "platform/error.h"
#include "wire/fields.h"
#include "wire/names.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class PZInterface;
class PZInterfaceComponent;
class PZInterfaceComponentDelegate;
struct PZComponentRecord;

using PZInterfaceComponentPtr = std::shared_ptr<PZInterfaceComponent>;

// One object of the inspected application (a window, view, menu item, cell, constraint …), as
// the interface server keeps it from one refresh to the next by the index the target gave it.
// Its property values live in one dictionary that key-value coding reaches for every key the
// class does not declare: reading such a key reads the dictionary, and writing one is an edit
// that the component stores and reports to its delegate, which sends it to the target.
//
// Created and filled only by the interface server, whose table holds every component of the
// last refresh; tree nodes and the shell's selections share them. A component refers to its
// children, its model and its delegate weakly: the table keeps the children alive, so a target
// that reports a cycle cannot make components keep themselves alive.
class PZInterfaceComponent : public platform::Object,
                             public std::enable_shared_from_this<PZInterfaceComponent>
{
    Q_OBJECT
    // The keys it always has; key-value coding reads them from here, and reaches the target's
    // properties for every other key. The setters announce their changes to key-value
    // observers; the computed keys change with the keys they rest on.
    Q_PROPERTY(quint64 index READ index NOTIFY indexChanged)
    Q_PROPERTY(quint64 instance READ instance NOTIFY instanceChanged)
    Q_PROPERTY(QString className READ className NOTIFY classNameChanged)
    Q_PROPERTY(QString superclassNames READ superclassNames NOTIFY superclassNamesChanged)
    Q_PROPERTY(QString bundlePath READ bundlePath NOTIFY bundlePathChanged)
    Q_PROPERTY(QStringList types READ types NOTIFY typesChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(
        QVariant properties READ propertiesValue WRITE editProperties NOTIFY propertiesChanged)
    Q_PROPERTY(QVariantList components READ componentObjects NOTIFY componentsChanged)
    Q_PROPERTY(QVariant componentImage READ componentImageValue NOTIFY componentImageChanged)
    Q_PROPERTY(QString componentTitle READ componentTitle)
    Q_PROPERTY(QImage componentIcon READ componentIcon)
    Q_PROPERTY(QVariant componentHidden READ componentHiddenValue WRITE setComponentHiddenValue)
    Q_PROPERTY(bool componentCanHide READ componentCanHide)
    Q_PROPERTY(PZInterfaceComponent *pzCell READ pzCell)
    Q_PROPERTY(
        PZInterfaceComponent *parentComponent READ parentComponent NOTIFY parentComponentChanged)
    Q_PROPERTY(bool layoutManaged READ isLayoutManaged NOTIFY layoutManagedChanged)

public:
    // The fields the target reports keep the wire's names.
    struct Key
    {
        static constexpr QLatin1StringView index = wire::key::index;
        static constexpr QLatin1StringView instance = wire::key::instance;
        static constexpr QLatin1StringView bundlePath = wire::key::bundlePath;
        static constexpr QLatin1StringView types = wire::key::types;
        static constexpr QLatin1StringView categories = wire::key::categories;
        static constexpr QLatin1StringView layoutManaged = wire::key::layoutManaged;
        static constexpr QLatin1StringView properties = wire::key::properties;
        static constexpr QLatin1StringView components = wire::key::components;
        static constexpr QLatin1StringView parentComponent { "parentComponent" };
        static constexpr QLatin1StringView superclassNames { "superclassNames" };
        static constexpr QLatin1StringView componentImage { "componentImage" };
        static constexpr QLatin1StringView componentTitle { "componentTitle" };
        static constexpr QLatin1StringView componentIcon { "componentIcon" };
        static constexpr QLatin1StringView componentHidden { "componentHidden" };
        static constexpr QLatin1StringView componentCanHide { "componentCanHide" };
        static constexpr QLatin1StringView pzCell { "pzCell" };
    };
    // The types the outline's kind filters hide.
    static constexpr QLatin1StringView constraintType { "NSLayoutConstraint" };
    static constexpr QLatin1StringView cellType { "NSCell" };
    static constexpr QLatin1StringView layerType { "CALayer" };
    // Posted on the default centre, the component as sender, when its class name, title or
    // types change in place: what the outline's filters read. One observation of it serves a
    // whole tree.
    static constexpr QLatin1StringView titleOrTypesDidChangeNotification {
        "PZInterfaceComponentTitleOrTypesDidChange"
    };

    PZInterfaceComponent();
    ~PZInterfaceComponent() override;

    quint64 index() const { return m_index; }
    void setIndex(quint64 index);
    // The object's address in the target.
    quint64 instance() const { return m_instance; }
    void setInstance(quint64 instance);
    // The target object's class name.
    QString className() const { return m_className; }
    void setClassName(const QString &className);
    QString superclassNames() const { return m_superclassNames; }
    void setSuperclassNames(const QString &names);
    QString bundlePath() const { return m_bundlePath; }
    void setBundlePath(const QString &path);
    // The types-table classes of which the object is a kind ("NSButton", "NSControl" …).
    QStringList types() const { return m_types; }
    void setTypes(const QStringList &types);
    // Whether the type is one of types(): a look-up in a set made once per list, so that the
    // filters and selections that ask for every component walk no list.
    bool isKindOf(const QString &type) const { return m_typeSet.contains(type); }
    QStringList categories() const { return m_categories; }
    void setCategories(const QStringList &categories);

    // Property key to value, the null object standing for no value. Replacing it tells the
    // observers of each key whose value changed, of the computed keys that read one of them
    // (title, icon, hidden state), and those of "properties".
    QVariantMap properties() const { return m_properties; }
    void setProperties(const QVariantMap &properties);
    // The same when the keys whose values differ from the dictionary held are known already;
    // answers the dictionary it replaced.
    QVariantMap replaceProperties(const QVariantMap &properties, const QStringList &changedKeys);
    // The target reported the component's properties (an empty dictionary too): from then on a
    // key it leaves out is one it does not answer, even while it answers none.
    void setPropertiesReported() { m_propertiesReported = true; }
    // The keys whose values differ between two property dictionaries: those of the second in
    // its order, then those of the first only. Safe on any thread.
    static QStringList changedPropertyKeys(const QVariantMap &from, const QVariantMap &to);

    // The values a tree read found for a component it has just made, which nothing can observe
    // before that read applies its tree: set as they are, nothing announced. What the record
    // does not have stays as it is.
    void takeFirstValues(const PZComponentRecord &record,
        const QList<PZInterfaceComponentPtr> &children, const QString *foldedTitle);

    // The children still alive, in the target's order.
    QList<PZInterfaceComponentPtr> components() const;
    void setComponents(const QList<PZInterfaceComponentPtr> &components);
    // Whether the child list is the given one, the same objects in the same order.
    bool hasComponents(const QList<PZInterfaceComponentPtr> &components) const;

    // The component in whose coordinates the frame is given (a view's superview as far as
    // the target reports it), while it lives; null when the target names none. Not always
    // the tree parent: a scroll view's content, for one, has none.
    PZInterfaceComponent *parentComponent() const { return m_parentComponent.lock().get(); }
    void setParentComponent(const PZInterfaceComponentPtr &parent);
    // A layout of the target places the object: a frame written to it reverts at the
    // target's next relayout.
    bool isLayoutManaged() const { return m_layoutManaged; }
    void setLayoutManaged(bool managed);

    PZInterface *interface() const;
    void setInterface(PZInterface *interface);
    PZInterfaceComponentDelegate *delegate() const;
    // A delegate that is a QObject is forgotten when it is destroyed.
    void setDelegate(PZInterfaceComponentDelegate *delegate);

    // The last snapshot as the target sent it (encoded, PNG or the like) with its pixels per
    // logical unit; empty when it sent none. Setting it always notifies "componentImage".
    // Components may share one.
    QByteArray componentImageData() const { return m_componentImageData; }
    double componentImageScale() const { return m_componentImageScale; }
    void setComponentImageData(const QByteArray &data, double scale = 1.0);
    // The snapshot decoded, each time it is asked for, within the bounds below; null when there
    // is none, it does not decode, or it is refused (with a line in the log). Its device-pixel
    // ratio makes it show at the component's logical size. The views decode it off the main
    // thread with decodeComponentImage().
    QImage componentImage() const;
    // The bounds on a snapshot: its encoded bytes; the pixels it decodes to, whatever the
    // format (an SVG by the size it declares); the longest side it is kept at (a larger one is
    // scaled down as it is read, when the format can); the pixels it is drawn at, its logical
    // size (pixels over the target's scale) at the screen's ratio; and the target's scale.
    static constexpr qsizetype maxComponentImageBytes = 32 * 1024 * 1024;
    static constexpr qint64 maxComponentImagePixels
        = qint64(wire::maxSnapshotSide) * wire::maxSnapshotSide;
    static constexpr int maxComponentImageSide = wire::maxSnapshotSide;
    static constexpr qint64 maxDrawnImagePixels = qint64(8192) * 8192;
    static constexpr int maxDrawnImageSide = 16384;
    static constexpr double minComponentImageScale = 1.0 / 64;
    static constexpr double maxComponentImageScale = 64.0;
    // The snapshot data decoded within the bounds, to be drawn at drawnRatio device pixels per
    // logical unit; null when it does not decode or is refused, and then *refusal (of the
    // domain below, code 1) tells why when it was refused for a bound. Safe on any thread.
    static constexpr QLatin1StringView snapshotErrorDomain { "PZInterfaceComponentSnapshot" };
    static QImage decodeComponentImage(const QByteArray &data, double scale, double drawnRatio,
        platform::Error *refusal = nullptr);

    // The outline's title: the class name and the object's own title, or the kind and constant
    // of a layout constraint.
    QString componentTitle() const;
    // The title of a component of the class and types with the properties: what
    // componentTitle() answers. Safe on any thread.
    static QString titleOf(
        const QString &className, const QStringList &types, const QVariantMap &properties);
    // Whether a change of the property may change the title.
    static bool titleRestsOnProperty(const QString &key);
    // The title case-folded, kept until the class name, types or a property the title reads
    // change: what the outline's name filter searches, so that a keystroke over a large tree
    // reads no properties.
    const QString &foldedTitle() const;
    // The folded title of the component a dictionary of "get-components" describes when read
    // whole; nothing when its class name, types or properties are of a kind the reading skips.
    // Safe on any thread: the channel's decode queue finds it for each new dictionary.
    static std::optional<QString> foldedTitleOfDictionary(const QVariantMap &dictionary);
    // The folded title of a component of the class and types with the properties. Safe on any
    // thread.
    static QString foldedTitleOf(
        const QString &className, const QStringList &types, const QVariantMap &properties);
    // Takes the folded title found for the dictionary the component was just read from.
    void takeFoldedTitle(const QString &folded) { m_foldedTitle = folded; }
    // A 16×16-point icon for the object's kind.
    QImage componentIcon() const;
    bool componentCanHide() const;
    bool isComponentHidden() const;
    // An edit of the property that holds the object's hidden state; nothing when it cannot hide.
    void setComponentHidden(bool hidden);
    // The component itself when it is a cell, a control's first cell child, else null.
    PZInterfaceComponent *pzCell() const;

    // "<PZInterfaceComponent: 0x…>{index=…, title=…, instance=0x…}"
    QString description() const;

    // The icon image of the given name ("PZWindow", "PZConstraintLeft" …), 16×16 points,
    // made once and shared; a null image for an unknown name.
    static QImage iconNamed(const QString &name);
    // The components as key-value coding answers lists of objects.
    static QVariantList objectList(const QList<PZInterfaceComponentPtr> &components);

    QVariant valueForUndefinedKey(const QString &key) const override;
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override;
    // An undeclared key reads what the target last reported (nil when it never did). The
    // component answers its own keys, and of the target's those the target reported, with a
    // value or null: a key left out of reported properties is one the target does not answer
    // for the object, which a controller's selection then does not apply to it, so that its
    // editors are read-only. Before any properties came (or from a peer that sends none) every
    // key is answered (setPropertiesReported).
    bool answersKey(const QString &key) const override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;

signals:
    void indexChanged();
    void instanceChanged();
    void classNameChanged();
    void superclassNamesChanged();
    void bundlePathChanged();
    void typesChanged();
    void categoriesChanged();
    void propertiesChanged();
    void componentsChanged();
    void componentImageChanged();
    void parentComponentChanged();
    void layoutManagedChanged();

private:
    QVariant property(const QString &key) const { return m_properties.value(key); }
    QVariant propertiesValue() const { return m_properties; }
    // "properties" written by key is an edit sent to the target.
    void editProperties(const QVariant &value);
    // Puts an edited value of an answered key into the properties, with what it makes stale.
    void storeEditedValue(const QString &key, const QVariant &oldValue, const QVariant &newValue);
    QVariantList componentObjects() const { return objectList(components()); }
    // Nil when there is no snapshot.
    QVariant componentImageValue() const;
    QVariant componentHiddenValue() const { return isComponentHidden(); }
    // Key-value coding writes the hidden state as any value that reads as a truth value.
    void setComponentHiddenValue(const QVariant &hidden);
    static QString constraintTitleOf(const QString &className, const QVariantMap &properties);
    void announceTitleOrTypesChange();

    quint64 m_index = 0;
    quint64 m_instance = 0;
    QString m_className;
    QString m_superclassNames;
    QString m_bundlePath;
    QStringList m_types;
    QSet<QString> m_typeSet;
    QStringList m_categories;
    QVariantMap m_properties;
    bool m_propertiesReported = false;
    QList<std::weak_ptr<PZInterfaceComponent>> m_components;
    QPointer<PZInterface> m_interface;
    PZInterfaceComponentDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QByteArray m_componentImageData;
    double m_componentImageScale = 1.0;
    std::weak_ptr<PZInterfaceComponent> m_parentComponent;
    bool m_layoutManaged = false;
    mutable std::optional<QString> m_foldedTitle;
    // The keys read without a value that were reported: each once, however often the inspector
    // column reads them again.
    mutable QSet<QString> m_reportedMissingKeys;
};
