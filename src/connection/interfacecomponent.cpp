#include "connection/interfacecomponent.h"

#include "connection/componentrecord.h"
#include "connection/connectionlog.h"
#include "connection/interface.h"
#include "connection/interfacecomponentdelegate.h"
#include "connection/release.h"
#include "connection/treenodepredicate.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/objectsequal.h"
#include "platform/log.h"
#include "platform/notificationcenter.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <iterator>

// Resources of a static library are registered by hand, from outside any namespace.
static void registerConnectionIcons()
{
    Q_INIT_RESOURCE(connectionicons);
}

namespace {

// The platform's layout attributes, as the target reports them.
enum Attribute : qint64 {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
    Baseline = 11,
};

enum class Relation { ToSuperview, NotToSuperview, Either };

struct ConstraintKind
{
    qint64 first;
    qint64 second;
    Relation relation;
    const char *title;
    const char *imageName;
};

// First match wins; a pair that reads both ways is listed both ways.
const ConstraintKind constraintKinds[] = {
    { Left, Left, Relation::ToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"), "PZConstraintLeftToSuper" },
    { Left, Left, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Left Alignment"), "PZConstraintLeft" },
    { CenterX, CenterX, Relation::Either,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Center X Alignment"), "PZConstraintCenterX" },
    { Right, Right, Relation::ToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"), "PZConstraintRightToSuper" },
    { Right, Right, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Right Alignment"), "PZConstraintRight" },
    { Leading, Leading, Relation::ToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"), "PZConstraintLeftToSuper" },
    { Leading, Leading, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Leading Alignment"), "PZConstraintLeft" },
    { Trailing, Trailing, Relation::ToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"), "PZConstraintRightToSuper" },
    { Trailing, Trailing, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Trailing Alignment"), "PZConstraintRight" },
    { Top, Top, Relation::ToSuperview, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Vertical Space"),
        "PZConstraintTopToSuper" },
    { Top, Top, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Top Alignment"), "PZConstraintTop" },
    { CenterY, CenterY, Relation::Either,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Center Y Alignment"), "PZConstraintCenterY" },
    { Bottom, Bottom, Relation::ToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Vertical Space"), "PZConstraintBottomToSuper" },
    { Bottom, Bottom, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Bottom Alignment"), "PZConstraintBottom" },
    // There is no baseline image; the center Y one stands for it.
    { Baseline, Baseline, Relation::Either,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Baseline Alignment"), "PZConstraintCenterY" },
    { Left, Right, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"),
        "PZConstraintHorizontalSpacing" },
    { Right, Left, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"),
        "PZConstraintHorizontalSpacing" },
    { Leading, Trailing, Relation::Either,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"),
        "PZConstraintHorizontalSpacing" },
    { Trailing, Leading, Relation::Either,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Horizontal Space"),
        "PZConstraintHorizontalSpacing" },
    { Top, Bottom, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Vertical Space"),
        "PZConstraintVerticalSpacing" },
    { Bottom, Top, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Vertical Space"),
        "PZConstraintVerticalSpacing" },
    { Width, NotAnAttribute, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Width"),
        "PZConstraintWidth" },
    { NotAnAttribute, Width, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Width"),
        "PZConstraintWidth" },
    { Height, NotAnAttribute, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Height"),
        "PZConstraintHeight" },
    { NotAnAttribute, Height, Relation::Either, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Height"),
        "PZConstraintHeight" },
    { Width, Width, Relation::ToSuperview, QT_TRANSLATE_NOOP("PZInterfaceComponent", "Equal Width"),
        "PZConstraintWidthToSuper" },
    { Width, Width, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Equal Width"), "PZConstraintWidthEqual" },
    { Height, Height, Relation::ToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Equal Height"), "PZConstraintHeightToSuper" },
    { Height, Height, Relation::NotToSuperview,
        QT_TRANSLATE_NOOP("PZInterfaceComponent", "Equal Height"), "PZConstraintHeightEqual" },
};

// How the target draws a title's text: as it is, as a window title (with the modified
// placeholder), or with mnemonics (menus, their items, buttons, tabs).
enum class TitleText { Plain, Window, Mnemonic, MnemonicOfButtonCell };

struct TitleSource
{
    const char *type;
    const char *key;
    TitleText text;
};

const TitleSource titleSources[] = {
    { "NSWindow", "title", TitleText::Window },
    { "NSMenu", "title", TitleText::Mnemonic },
    { "NSMenuItem", "title", TitleText::Mnemonic },
    { "NSToolbarItem", "paletteLabel", TitleText::Mnemonic },
    { "NSButton", "title", TitleText::Mnemonic },
    { "NSCell", "title", TitleText::MnemonicOfButtonCell },
    { "NSTableColumn", "pzHeaderCellTitle", TitleText::Plain },
    { "NSTabViewItem", "label", TitleText::Mnemonic },
    { "NSToolbar", "identifier", TitleText::Plain },
};

// The text as it is drawn: a title shows its "[*]" placeholder as "*" while the window is
// modified and not at all otherwise, "[*][*]" being a written "[*]"; a text with mnemonics
// drops each "&" that marks one and shows "&&" as "&".
QString shownText(const QString &text, TitleText kind, bool modified)
{
    switch (kind) {
    case TitleText::Plain:
        return text;
    case TitleText::Window: {
        const QLatin1StringView placeholder("[*]");
        QString shown;
        qsizetype from = 0;
        while (from < text.size()) {
            const qsizetype found = text.indexOf(placeholder, from);
            if (found < 0)
                break;
            shown += QStringView(text).mid(from, found - from);
            qsizetype count = 0;
            qsizetype end = found;
            while (QStringView(text).mid(end).startsWith(placeholder)) {
                ++count;
                end += placeholder.size();
            }
            for (qsizetype pair = 0; pair < count / 2; ++pair)
                shown += placeholder;
            if (count % 2 && modified)
                shown += QLatin1Char('*');
            from = end;
        }
        shown += QStringView(text).mid(from);
        return shown;
    }
    case TitleText::Mnemonic:
    case TitleText::MnemonicOfButtonCell: {
        QString shown;
        shown.reserve(text.size());
        for (qsizetype index = 0; index < text.size(); ++index) {
            if (text.at(index) == QLatin1Char('&')) {
                if (++index == text.size())
                    break;
            }
            shown += text.at(index);
        }
        return shown;
    }
    }
    return text;
}

struct IconSource
{
    const char *type;
    const char *imageName;
};

const IconSource iconSources[] = {
    { "NSApplication", "PZApplication" },
    { "NSWindow", "PZWindow" },
    { "NSControl", "PZControl" },
    { "NSView", "PZView" },
    { "NSCell", "PZCell" },
    { "NSMenu", "PZMenu" },
    { "NSMenuItem", "PZMenuItem" },
    { "NSByteCountFormatter", "PZByteCountFormatter" },
    { "NSDateFormatter", "PZDateFormatter" },
    { "NSNumberFormatter", "PZNumberFormatter" },
};

// The properties a constraint's kind and title read.
constexpr QLatin1StringView firstAttributeKey("firstAttribute");
constexpr QLatin1StringView secondAttributeKey("secondAttribute");
constexpr QLatin1StringView superviewRelationshipKey("pzSuperviewRelationship");
constexpr QLatin1StringView constantKey("constant");

// The row of the constraint table that the constraint's attributes match, or null.
const ConstraintKind *constraintKindOf(const QVariantMap &properties)
{
    const qint64 first = platform::longLongValue(properties.value(firstAttributeKey));
    const qint64 second = platform::longLongValue(properties.value(secondAttributeKey));
    const bool toSuperview = platform::boolValue(properties.value(superviewRelationshipKey));
    for (const ConstraintKind &kind : constraintKinds) {
        if (kind.first != first || kind.second != second)
            continue;
        if (kind.relation == Relation::Either
            || (kind.relation == Relation::ToSuperview) == toSuperview)
            return &kind;
    }
    return nullptr;
}

// Where each kind keeps its hidden state, and which values mean hidden and are written.
struct HiddenState
{
    const char *type;
    const char *key;
    bool keyMeansVisible; // hidden when the key reads NO; written as the integers 1 and 0
};

const HiddenState hiddenStates[] = {
    { "NSWindow", "pzVisible", true },
    { "NSView", "hidden", false },
    { "NSMenuItem", "hidden", false },
    { "NSTableColumn", "hidden", false },
    { "NSToolbar", "visible", true },
};

const HiddenState *hiddenStateOf(const QStringList &types)
{
    for (const HiddenState &state : hiddenStates) {
        if (types.contains(QLatin1String(state.type)))
            return &state;
    }
    return nullptr;
}

bool isConstraintKindKey(const QString &key)
{
    return key == firstAttributeKey || key == secondAttributeKey || key == superviewRelationshipKey;
}

// A key that holds the raw text of a title.
bool isTitleSourceKey(const QString &key)
{
    return std::any_of(std::cbegin(titleSources), std::cend(titleSources),
        [&](const TitleSource &source) { return key == QLatin1String(source.key); });
}

bool isTitleKey(const QString &key)
{
    return isConstraintKindKey(key) || key == constantKey || key == wire::property::documentEdited
        || key == wire::property::shownTitle || key == wire::property::isSeparatorItem
        || isTitleSourceKey(key);
}

bool isHiddenStateKey(const QString &key)
{
    return std::any_of(std::cbegin(hiddenStates), std::cend(hiddenStates),
        [&](const HiddenState &state) { return key == QLatin1String(state.key); });
}

// The computed keys that rest on the changed properties, in a fixed order. A new frame, the
// change most refreshes bring, rests none of them: the outline's rows hear nothing of it.
QStringList computedKeysResting(const QStringList &changedProperties)
{
    const auto any = [&](bool (*reads)(const QString &)) {
        return std::any_of(changedProperties.cbegin(), changedProperties.cend(), reads);
    };
    QStringList keys;
    if (any(isTitleKey))
        keys.append(PZInterfaceComponent::Key::componentTitle);
    if (any(isConstraintKindKey))
        keys.append(PZInterfaceComponent::Key::componentIcon);
    if (any(isHiddenStateKey))
        keys.append(PZInterfaceComponent::Key::componentHidden);
    return keys;
}

// The keys as key-value observing takes them, and the name of the notification, made once: the
// setters run for every component of each tree read.
struct ComponentKeyStrings
{
    const QString index { PZInterfaceComponent::Key::index };
    const QString instance { PZInterfaceComponent::Key::instance };
    const QString className { QStringLiteral("className") };
    const QString superclassNames { PZInterfaceComponent::Key::superclassNames };
    const QString bundlePath { PZInterfaceComponent::Key::bundlePath };
    const QString types { PZInterfaceComponent::Key::types };
    const QString categories { PZInterfaceComponent::Key::categories };
    const QString properties { PZInterfaceComponent::Key::properties };
    const QString components { PZInterfaceComponent::Key::components };
    const QString parentComponent { PZInterfaceComponent::Key::parentComponent };
    const QString layoutManaged { PZInterfaceComponent::Key::layoutManaged };
    const QString componentImage { PZInterfaceComponent::Key::componentImage };
    const QString titleOrTypesDidChange { PZInterfaceComponent::titleOrTypesDidChangeNotification };
};

const ComponentKeyStrings &componentKeys()
{
    static const ComponentKeyStrings strings;
    return strings;
}

// The most type lists whose sets are kept for sharing, past which the sets kept are let go of,
// and the most characters a list kept may have: what stays of a peer's names once its
// components are gone is bounded.
constexpr qsizetype maxSharedTypeSets = 1024;
constexpr qsizetype maxSharedTypeCharacters = 4096;

// The set of the types, shared by the components of the same types: a large tree has tens of
// thousands of components of a few dozen type lists. Main thread only, as the components.
QSet<QString> sharedTypeSet(const QStringList &types)
{
    static QHash<QStringList, QSet<QString>> sets;
    const auto found = sets.constFind(types);
    if (found != sets.cend())
        return *found;
    QSet<QString> set(types.cbegin(), types.cend());
    qsizetype characters = 0;
    for (const QString &type : types)
        characters += type.size();
    if (characters > maxSharedTypeCharacters)
        return set;
    if (sets.size() >= maxSharedTypeSets)
        sets.clear();
    sets.insert(types, set);
    return set;
}

// Whether a key the title reads differs between two property dictionaries: what
// computedKeysResting() finds for the title over changedPropertyKeys(), without listing them.
bool titleKeyDiffers(const QVariantMap &from, const QVariantMap &to)
{
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        if (isTitleKey(it.key()) && PZObjectsDiffer(from.value(it.key()), it.value()))
            return true;
    }
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        if (isTitleKey(it.key()) && !to.contains(it.key()))
            return true;
    }
    return false;
}

QImage renderIcon(const QString &name)
{
    static const bool registered = (registerConnectionIcons(), true);
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/connection/icons/%1.svg").arg(name);
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // Drawn at twice the size, so the 16-point icon stays sharp on dense screens.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(2.0);
    return image;
}

} // namespace

PZInterfaceComponent::PZInterfaceComponent() = default;

// The property values of a large tree's components, thousands of small blocks each, go off
// the main thread.
PZInterfaceComponent::~PZInterfaceComponent()
{
    if (!m_properties.isEmpty())
        PZReleaseWithOthersInBackground(std::exchange(m_properties, {}));
}

PZInterface *PZInterfaceComponent::interface() const
{
    return m_interface;
}

void PZInterfaceComponent::setInterface(PZInterface *interface)
{
    m_interface = interface;
}

void PZInterfaceComponent::setIndex(quint64 index)
{
    if (setValueAndNotify(m_index, index, componentKeys().index))
        emit indexChanged();
}

void PZInterfaceComponent::setInstance(quint64 instance)
{
    if (setValueAndNotify(m_instance, instance, componentKeys().instance))
        emit instanceChanged();
}

void PZInterfaceComponent::setClassName(const QString &className)
{
    if (m_className == className)
        return;
    willChangeValue(componentKeys().className);
    m_className = className;
    m_foldedTitle.reset();
    didChangeValue(componentKeys().className);
    emit classNameChanged();
    announceTitleOrTypesChange();
}

void PZInterfaceComponent::setSuperclassNames(const QString &names)
{
    if (setValueAndNotify(m_superclassNames, names, componentKeys().superclassNames))
        emit superclassNamesChanged();
}

void PZInterfaceComponent::setBundlePath(const QString &path)
{
    if (setValueAndNotify(m_bundlePath, path, componentKeys().bundlePath))
        emit bundlePathChanged();
}

void PZInterfaceComponent::setTypes(const QStringList &types)
{
    if (m_types == types)
        return;
    willChangeValue(componentKeys().types);
    m_types = types;
    m_typeSet = sharedTypeSet(types);
    m_foldedTitle.reset();
    didChangeValue(componentKeys().types);
    emit typesChanged();
    announceTitleOrTypesChange();
}

void PZInterfaceComponent::setCategories(const QStringList &categories)
{
    if (setValueAndNotify(m_categories, categories, componentKeys().categories))
        emit categoriesChanged();
}

QStringList PZInterfaceComponent::changedPropertyKeys(
    const QVariantMap &from, const QVariantMap &to)
{
    QStringList changed;
    for (auto it = to.cbegin(); it != to.cend(); ++it) {
        if (PZObjectsDiffer(from.value(it.key()), it.value()))
            changed.append(it.key());
    }
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        if (!to.contains(it.key()))
            changed.append(it.key());
    }
    return changed;
}

// Nothing observes a component a tree read has just made, nor most others: no key is announced
// to nobody, and of what changed only whether the title may have is worked out.
void PZInterfaceComponent::setProperties(const QVariantMap &properties)
{
    if (platform::hasObservers(this)) {
        replaceProperties(properties, changedPropertyKeys(m_properties, properties));
        return;
    }
    const bool titleChanged = titleKeyDiffers(m_properties, properties);
    m_properties = properties;
    if (titleChanged)
        m_foldedTitle.reset();
    emit propertiesChanged();
    if (titleChanged)
        announceTitleOrTypesChange();
}

QVariantMap PZInterfaceComponent::replaceProperties(
    const QVariantMap &properties, const QStringList &changedKeys)
{
    const QStringList computed = computedKeysResting(changedKeys);
    willChangeValue(componentKeys().properties);
    for (const QString &key : changedKeys)
        willChangeValue(key);
    for (const QString &key : computed)
        willChangeValue(key);
    QVariantMap replaced = std::exchange(m_properties, properties);
    // A new frame, the change most refreshes bring, keeps the title.
    if (computed.contains(Key::componentTitle))
        m_foldedTitle.reset();
    for (const QString &key : computed)
        didChangeValue(key);
    for (const QString &key : changedKeys)
        didChangeValue(key);
    didChangeValue(componentKeys().properties);
    emit propertiesChanged();
    if (computed.contains(Key::componentTitle))
        announceTitleOrTypesChange();
    return replaced;
}

void PZInterfaceComponent::announceTitleOrTypesChange()
{
    platform::NotificationCenter::defaultCenter()->post(
        componentKeys().titleOrTypesDidChange, this);
}

void PZInterfaceComponent::takeFirstValues(const PZComponentRecord &record,
    const QList<PZInterfaceComponentPtr> &children, const QString *foldedTitle)
{
    using Field = PZComponentRecord::Field;
    if (record.has(Field::instance))
        m_instance = record.instance;
    if (record.has(Field::className))
        m_className = record.className;
    if (record.has(Field::superclasses))
        m_superclassNames = record.superclassNames;
    if (record.has(Field::bundlePath))
        m_bundlePath = record.bundlePath;
    if (record.has(Field::types) && m_types != record.types) {
        m_types = record.types;
        m_typeSet = sharedTypeSet(m_types);
    }
    if (record.has(Field::categories))
        m_categories = record.categories;
    if (record.has(Field::properties)) {
        // The dictionary it had (when a tree names the index twice) goes off the main thread.
        if (!m_properties.isEmpty())
            PZReleaseWithOthersInBackground(std::exchange(m_properties, {}));
        m_properties = record.properties;
        m_propertiesReported = m_propertiesReported || record.propertiesReported;
    }
    if (record.has(Field::layoutManaged))
        m_layoutManaged = record.layoutManaged;
    if (record.has(Field::components))
        m_components
            = QList<std::weak_ptr<PZInterfaceComponent>>(children.cbegin(), children.cend());
    if (foldedTitle)
        m_foldedTitle = *foldedTitle;
    else if (record.has(Field::className) || record.has(Field::types)
        || record.has(Field::properties))
        m_foldedTitle.reset();
}

QList<PZInterfaceComponentPtr> PZInterfaceComponent::components() const
{
    QList<PZInterfaceComponentPtr> live;
    live.reserve(m_components.size());
    for (const auto &weak : m_components) {
        if (auto component = weak.lock())
            live.append(std::move(component));
    }
    return live;
}

bool PZInterfaceComponent::hasComponents(const QList<PZInterfaceComponentPtr> &components) const
{
    if (components.size() != m_components.size())
        return false;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (m_components.at(i).lock() != components.at(i))
            return false;
    }
    return true;
}

void PZInterfaceComponent::setComponents(const QList<PZInterfaceComponentPtr> &components)
{
    if (hasComponents(components))
        return;
    willChangeValue(componentKeys().components);
    m_components
        = QList<std::weak_ptr<PZInterfaceComponent>>(components.cbegin(), components.cend());
    didChangeValue(componentKeys().components);
    emit componentsChanged();
}

PZInterfaceComponentDelegate *PZInterfaceComponent::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void PZInterfaceComponent::setDelegate(PZInterfaceComponentDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

void PZInterfaceComponent::setParentComponent(const PZInterfaceComponentPtr &parent)
{
    if (m_parentComponent.lock() == parent)
        return;
    willChangeValue(componentKeys().parentComponent);
    m_parentComponent = parent;
    didChangeValue(componentKeys().parentComponent);
    emit parentComponentChanged();
}

void PZInterfaceComponent::setLayoutManaged(bool managed)
{
    if (setValueAndNotify(m_layoutManaged, managed, componentKeys().layoutManaged))
        emit layoutManagedChanged();
}

void PZInterfaceComponent::setComponentImageData(const QByteArray &data, double scale)
{
    willChangeValue(componentKeys().componentImage);
    // Bytes past the bound would only be refused when shown: they are not kept.
    m_componentImageData = data.size() > maxComponentImageBytes ? QByteArray() : data;
    m_componentImageScale = scale;
    didChangeValue(componentKeys().componentImage);
    emit componentImageChanged();
}

QImage PZInterfaceComponent::componentImage() const
{
    platform::Error refusal;
    QImage image = decodeComponentImage(m_componentImageData, m_componentImageScale, 1.0, &refusal);
    if (refusal)
        PZLog(connectionLog,
            QStringLiteral("Refused the snapshot of %1: %2")
                .arg(platform::escapedText(m_className), refusal.localizedDescription()));
    return image;
}

// Every size is read from the header before anything is decoded, so a small message announcing
// a huge picture never makes a huge image nor a long decode; the reader's allocation limit
// stands behind it for a handler that tells a size smaller than it makes.
QImage PZInterfaceComponent::decodeComponentImage(
    const QByteArray &data, double scale, double drawnRatio, platform::Error *refusal)
{
    const auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = platform::Error(snapshotErrorDomain, 1, why);
        return QImage();
    };
    if (data.isEmpty())
        return {};
    if (data.size() > maxComponentImageBytes)
        return refuse(
            QStringLiteral("%1 bytes, more than %2").arg(data.size()).arg(maxComponentImageBytes));
    // NaN fails both comparisons.
    if (!(scale >= minComponentImageScale && scale <= maxComponentImageScale))
        return refuse(QStringLiteral("a scale of %1").arg(scale));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(int(maxComponentImagePixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    const auto sizeText = [](double width, double height) {
        return QStringLiteral("%1 × %2").arg(width).arg(height);
    };
    if (qint64(size.width()) * size.height() > maxComponentImagePixels)
        return refuse(QStringLiteral("%1 pixels, more than %2")
                          .arg(sizeText(size.width(), size.height()))
                          .arg(maxComponentImagePixels));
    const double drawnWidth = size.width() / scale * drawnRatio;
    const double drawnHeight = size.height() / scale * drawnRatio;
    if (!(drawnWidth <= maxDrawnImageSide && drawnHeight <= maxDrawnImageSide
            && drawnWidth * drawnHeight <= double(maxDrawnImagePixels)))
        return refuse(QStringLiteral("drawn at %1 pixels, more than %2 or %3 a side")
                          .arg(sizeText(std::ceil(drawnWidth), std::ceil(drawnHeight)))
                          .arg(maxDrawnImagePixels)
                          .arg(maxDrawnImageSide));
    double pixelScale = scale;
    if (size.width() > maxComponentImageSide || size.height() > maxComponentImageSide) {
        if (!reader.supportsOption(QImageIOHandler::ScaledSize))
            return refuse(QStringLiteral("%1 pixels, more than %2 a side")
                              .arg(sizeText(size.width(), size.height()))
                              .arg(maxComponentImageSide));
        const QSize scaled
            = size.scaled(maxComponentImageSide, maxComponentImageSide, Qt::KeepAspectRatio)
                  .expandedTo(QSize(1, 1));
        reader.setScaledSize(scaled);
        // Fewer pixels for the same logical size.
        pixelScale *= double(scaled.width()) / size.width();
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(pixelScale);
    return image;
}

// Reads nothing but its arguments: the decode queue calls it too.
QString PZInterfaceComponent::constraintTitleOf(
    const QString &className, const QVariantMap &properties)
{
    const ConstraintKind *kind = constraintKindOf(properties);
    QString title;
    if (kind)
        title = tr(kind->title);
    else if (className == QLatin1String("NSAutoresizingMaskLayoutConstraint"))
        title = tr("Autoresizing Mask");
    else
        title = tr("Constraint");
    const double constant = platform::doubleValue(properties.value(constantKey));
    // A NaN is not zero either.
    if (constant != 0.0 || std::isnan(constant))
        title += QString::asprintf(" - (%g)", constant);
    return title;
}

// The class name and the title are the peer's text, shown on one line of the outline, each cut
// to what a line shows: a title is made for every row, every keystroke of a search and every
// selection.
QString PZInterfaceComponent::titleOf(
    const QString &className, const QStringList &types, const QVariantMap &properties)
{
    const auto line
        = [](const QString &text) { return platform::shownLine(text, platform::ShownLineLimit); };
    if (types.contains(constraintType))
        return constraintTitleOf(line(className), properties);
    // A separator has no title: it is told as what it is.
    if (types.contains(QLatin1String("NSMenuItem"))
        && platform::boolValue(properties.value(wire::property::isSeparatorItem)))
        return tr("%1 (separator)").arg(line(className));
    // How the target draws the title, or shows one where the title key holds none.
    const QVariant told = properties.value(wire::property::shownTitle);
    const bool isTold = told.metaType().id() == QMetaType::QString;
    for (const TitleSource &source : titleSources) {
        if (!types.contains(QLatin1String(source.type)))
            continue;
        const QVariant value = properties.value(QLatin1String(source.key));
        // A value of another kind than text is the peer's mistake: the class name stands alone.
        if ((value.metaType().id() != QMetaType::QString || value.toString().isEmpty())
            && (!isTold || told.toString().isEmpty()))
            return line(className);
        TitleText kind = source.text;
        if (kind == TitleText::MnemonicOfButtonCell
            && !types.contains(QLatin1String("NSButtonCell"))
            && !types.contains(QLatin1String("NSMenuItemCell")))
            kind = TitleText::Plain;
        // A pop-up button's title is its current item, written as it is shown.
        if (types.contains(QLatin1String("NSPopUpButton"))
            || types.contains(QLatin1String("NSPopUpButtonCell")))
            kind = TitleText::Plain;
        // The property keeps the raw text, which an edit writes; only the title shows it drawn,
        // as the target tells it or else as the kind of title has it.
        const bool modified = platform::boolValue(properties.value(wire::property::documentEdited));
        const QString shown = isTold
            ? told.toString()
            : shownText(
                platform::boundedText(value.toString(), platform::ShownLineLimit), kind, modified);
        if (shown.isEmpty())
            return line(className);
        return line(className) + QStringLiteral(" - ") + line(shown);
    }
    return line(className);
}

bool PZInterfaceComponent::titleRestsOnProperty(const QString &key)
{
    return isTitleKey(key);
}

QString PZInterfaceComponent::componentTitle() const
{
    return titleOf(m_className, m_types, m_properties);
}

const QString &PZInterfaceComponent::foldedTitle() const
{
    if (!m_foldedTitle)
        m_foldedTitle = PZTreeNodePredicate::foldedCase(componentTitle());
    return *m_foldedTitle;
}

// The fields as the interface server reads them: null or missing reads as empty, another kind
// is skipped (the component keeps what it had, so no title can be told for it).
std::optional<QString> PZInterfaceComponent::foldedTitleOfDictionary(const QVariantMap &dictionary)
{
    const QVariant className = platform::nilForNull(dictionary.value(wire::key::className));
    if (className.isValid() && className.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QVariant typesValue = platform::nilForNull(dictionary.value(wire::key::types));
    const std::optional<QStringList> types
        = typesValue.isValid() ? wire::textList(typesValue) : QStringList();
    if (!types)
        return std::nullopt;
    const QVariant properties = platform::nilForNull(dictionary.value(wire::key::properties));
    if (properties.isValid() && properties.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return foldedTitleOf(className.toString(), *types, properties.toMap());
}

QString PZInterfaceComponent::foldedTitleOf(
    const QString &className, const QStringList &types, const QVariantMap &properties)
{
    return PZTreeNodePredicate::foldedCase(titleOf(className, types, properties));
}

QImage PZInterfaceComponent::componentIcon() const
{
    for (const IconSource &source : iconSources) {
        if (m_types.contains(QLatin1String(source.type)))
            return iconNamed(QLatin1String(source.imageName));
    }
    if (m_types.contains(constraintType)) {
        const ConstraintKind *kind = constraintKindOf(m_properties);
        return iconNamed(kind ? QLatin1String(kind->imageName) : QStringLiteral("PZConstraint"));
    }
    return iconNamed(QStringLiteral("PZObject"));
}

QImage PZInterfaceComponent::iconNamed(const QString &name)
{
    static QHash<QString, QImage> icons;
    const auto it = icons.constFind(name);
    if (it != icons.cend())
        return *it;
    return *icons.insert(name, renderIcon(name));
}

bool PZInterfaceComponent::componentCanHide() const
{
    return hiddenStateOf(m_types) != nullptr;
}

bool PZInterfaceComponent::isComponentHidden() const
{
    const HiddenState *state = hiddenStateOf(m_types);
    if (!state)
        return false;
    const bool value = platform::boolValue(property(QLatin1String(state->key)));
    return state->keyMeansVisible ? !value : value;
}

void PZInterfaceComponent::setComponentHidden(bool hidden)
{
    const HiddenState *state = hiddenStateOf(m_types);
    if (!state)
        return;
    const QVariant value
        = state->keyMeansVisible ? QVariant(qint64(hidden ? 0 : 1)) : QVariant(hidden);
    platform::setValue(this, value, QLatin1String(state->key));
}

PZInterfaceComponent *PZInterfaceComponent::pzCell() const
{
    if (isKindOf(cellType))
        return const_cast<PZInterfaceComponent *>(this);
    if (!isKindOf(QStringLiteral("NSControl")))
        return nullptr;
    for (const PZInterfaceComponentPtr &child : components()) {
        if (child->isKindOf(cellType))
            return child.get();
    }
    return nullptr;
}

QString PZInterfaceComponent::description() const
{
    return QStringLiteral("<%1: 0x%2>{index=%3, title=%4, instance=0x%5}")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_index)
        .arg(componentTitle())
        .arg(m_instance, 0, 16);
}

QVariant PZInterfaceComponent::componentImageValue() const
{
    const QImage image = componentImage();
    return image.isNull() ? QVariant() : QVariant(image);
}

void PZInterfaceComponent::setComponentHiddenValue(const QVariant &hidden)
{
    setComponentHidden(platform::boolValue(hidden));
}

// "properties" written by key (a key path such as "properties.title" ends here) is an edit:
// each value that differs goes the way of a single key, to the target. What cannot be sent,
// a value that is no dictionary or a key left out, is refused and the copy stays as it was.
void PZInterfaceComponent::editProperties(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QVariantMap) {
        PZLog(connectionLog,
            QStringLiteral("Refused properties of %1 that are not a dictionary: %2")
                .arg(platform::escapedText(m_className), platform::describe(value)));
        return;
    }
    const QVariantMap properties = value.toMap();
    for (auto it = m_properties.cbegin(); it != m_properties.cend(); ++it) {
        if (!properties.contains(it.key()))
            PZLog(connectionLog,
                QStringLiteral("Refused to remove the key %1 of %2; it stays")
                    .arg(platform::escapedText(it.key()), platform::escapedText(m_className)));
    }
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (PZObjectsDiffer(platform::nullForNil(m_properties.value(it.key())),
                platform::nullForNil(it.value())))
            setValueForUndefinedKey(it.value(), it.key());
    }
}

QVariant PZInterfaceComponent::valueForUndefinedKey(const QString &key) const
{
    const auto it = m_properties.constFind(key);
    if (it == m_properties.cend() || !it->isValid()) {
        if (!m_reportedMissingKeys.contains(key)) {
            m_reportedMissingKeys.insert(key);
            PZDebugLog(connectionLog,
                QStringLiteral("No value for key %1 on instance of %2")
                    .arg(platform::escapedText(key), platform::escapedText(m_className)));
        }
        return {};
    }
    return platform::nilForNull(*it);
}

void PZInterfaceComponent::setValueForUndefinedKey(const QVariant &value, const QString &key)
{
    const QVariant oldValue = platform::nullForNil(m_properties.value(key));
    const QVariant newValue = platform::nullForNil(value);
    // A key the target does not answer for the object gets no value here: the edit still goes
    // to the target, whose refusal says why, and the copy keeps telling the key unanswered.
    if (answersKey(key))
        storeEditedValue(key, oldValue, newValue);
    if (PZInterfaceComponentDelegate *receiver = delegate()) {
        receiver->interfaceComponentDidChangeValueForKey(this, key,
            { { platform::KeyValueChangeOldKey, oldValue },
                { platform::KeyValueChangeNewKey, newValue } });
    }
}

void PZInterfaceComponent::storeEditedValue(
    const QString &key, const QVariant &oldValue, const QVariant &newValue)
{
    QVariantMap properties = m_properties;
    properties.insert(key, newValue);
    // The attributes held for the previous segment would be shown, edited and given to undo as
    // those of the new one; they stay unknown until the target reports the new segment's.
    if (key == wire::property::currentInspectedSegment && PZObjectsDiffer(oldValue, newValue)) {
        for (auto it = properties.begin(); it != properties.end(); ++it)
            if (it.key().endsWith(wire::property::inspectedSegmentSuffix))
                it.value() = platform::nullObject();
    }
    // How the target drew the title before is not how it draws the edited text: the title
    // shows that text as it is until the target tells again.
    if (properties.contains(wire::property::shownTitle) && isTitleSourceKey(key)
        && PZObjectsDiffer(oldValue, newValue))
        properties.insert(wire::property::shownTitle, platform::nullObject());
    setProperties(properties);
}

bool PZInterfaceComponent::answersKey(const QString &key) const
{
    return (m_properties.isEmpty() && !m_propertiesReported) || m_properties.contains(key)
        || platform::Object::answersKey(key);
}

// The computed keys are announced through the keys they rest on; the stored ones by their
// setters; only "properties" written by key goes through setProperties like any replacement.
bool PZInterfaceComponent::automaticallyNotifiesObserversForKey(const QString &key) const
{
    return metaObject()->indexOfProperty(key.toLatin1().constData())
        < staticMetaObject.propertyOffset();
}

QStringList PZInterfaceComponent::keyPathsForValuesAffectingKey(const QString &key) const
{
    // The properties they read are announced with them by setProperties.
    if (key == Key::componentTitle)
        return { Key::types, QStringLiteral("className") };
    if (key == Key::componentIcon)
        return { Key::types };
    if (key == Key::componentCanHide)
        return { Key::types };
    if (key == Key::pzCell)
        return { Key::types, Key::components };
    return {};
}

QVariantList PZInterfaceComponent::objectList(const QList<PZInterfaceComponentPtr> &components)
{
    QVariantList list;
    list.reserve(components.size());
    for (const PZInterfaceComponentPtr &component : components)
        list.append(platform::fromObject(component.get()));
    return list;
}
