/*
 * Turns a description file into a tree of inspector nodes by recursive descent. An entry operation
 * goes through read(), which resets the state of the reading, parses the file, checks its root
 * element and starts the matching create method. Each create method enters an element scope, makes
 * its node or takes it from an included file, then builds the children and hands them to the
 * node's setter. Faults travel as PZDescriptionError from whatever depth up to read(), which turns
 * them into a null result. Unique pointers hold the nodes until a parent adopts them, so unwinding
 * frees a partial tree.
 */
#include "inspector/declarativeinspectorgenerator.h"

#include "inspector/declarativeinspectorgeneratordelegate.h"
#include "inspector/descriptionelement.h"
#include "inspector/descriptionpropertybuilders.h"
#include "inspector/descriptionsettings.h"
#include "inspector/imagenamed.h"
#include "inspector/inspector.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/tabbedinspector.h"
#include "platform/assertion.h"

#include <QFileInfo>
#include <QScopeGuard>

// Stays outside every namespace: Q_INIT_RESOURCE declares a function that has to resolve in the
// global one.
static void initDescriptionResources()
{
    Q_INIT_RESOURCE(inspectordescriptions);
}

namespace {

using namespace Qt::StringLiterals;

constexpr QLatin1StringView FileAttribute("file");

// Hands the built children to their parent's setter as one list, which adopts them; until then
// they are owned here, so a fault destroys them.
template <typename Node, typename Built>
QList<Node *> adoptable(QList<Node *> current, std::vector<std::unique_ptr<Built>> &built)
{
    // Only raw pointers are copied, and `built` still owns the nodes. Children already there stay
    // in front: an included slice with sections A and B, whose including element adds C, ends up
    // with A, B, C.
    for (auto &node : built)
        current.append(node.get());
    return current;
}

// Call this only after the parent's setter has returned. Released earlier, the nodes would leak if
// the setter threw; not released at all, they would be deleted while the parent still points at
// them.
template <typename Built> void releaseAdopted(std::vector<std::unique_ptr<Built>> &built)
{
    for (auto &node : built)
        (void)node.release();
    built.clear();
}

QString fileIdentity(const QString &path)
{
    const QFileInfo info(path);
    // The canonical path resolves links and "..", so two spellings of one file compare equal in
    // the cycle check and share one parsed tree. It is empty for a file that does not exist, hence
    // the absolute path as fallback.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QDir PZDeclarativeInspectorGenerator::mainBundle()
{
    // The comma expression runs the registration for its effect and yields true; the
    // function-local static makes that happen on the first call only, before the folder is handed
    // out.
    static const bool initialised = (initDescriptionResources(), true);
    Q_UNUSED(initialised);
    return QDir(QStringLiteral(":/descriptions"));
}

QString PZDeclarativeInspectorGenerator::resourcePath(const QString &name, const QString &extension)
{
    const QString fileName = extension.isEmpty() ? name : name + u'.' + extension;
    // The name has to be a plain file name, as a slash would lead out of the descriptions folder
    // into another one.
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    const QFileInfo resource(mainBundle().filePath(fileName));
    return resource.isFile() ? resource.filePath() : QString();
}

PZDeclarativeInspectorGenerator::PZDeclarativeInspectorGenerator()
    : m_bundle(mainBundle())
{ }

PZDeclarativeInspectorGenerator::~PZDeclarativeInspectorGenerator() = default;

std::unique_ptr<PZTabbedInspector> PZDeclarativeInspectorGenerator::createTabbedInspector(
    PZDescriptionError *error)
{
    return read<PZTabbedInspector>(
        QStringLiteral("panes"), QStringLiteral("Expected inspector element: %1"),
        [this](const PZInspectorConfiguration &root) {
            return createTabbedInspectorForConfiguration(root);
        },
        error);
}

std::unique_ptr<PZInspectorPlane> PZDeclarativeInspectorGenerator::createPane(
    PZDescriptionError *error)
{
    return read<PZInspectorPlane>(
        QStringLiteral("pane"), QStringLiteral("Expected inspector element: %1"),
        [this](const PZInspectorConfiguration &root) { return createPaneForConfiguration(root); },
        error);
}

std::unique_ptr<PZInspectorSlice> PZDeclarativeInspectorGenerator::createSlice(
    PZDescriptionError *error)
{
    return read<PZInspectorSlice>(
        QStringLiteral("slice"), QStringLiteral("Expected slice element: %1"),
        [this](const PZInspectorConfiguration &root) { return createSliceForConfiguration(root); },
        error);
}

// Common frame of the entry operations. `root` is the element name the file must start with,
// `wrongRoot` a message whose %1 receives the name found instead, and `build` the step run on the
// root element. Only PZDescriptionError becomes a null result; other exceptions pass on to the
// caller.
template <typename Node, typename Build>
std::unique_ptr<Node> PZDeclarativeInspectorGenerator::read(
    const QString &root, const QString &wrongRoot, Build build, PZDescriptionError *error)
{
    PZAssert(!m_url.isEmpty(), QStringLiteral("Missing URL"));
    PZAssert(m_owner, QStringLiteral("Missing owner"));
    // The byte and element counts are not reset when a reading ends, so they must start from zero
    // here; otherwise the limits would add up over successive readings.
    m_reading.clear();
    m_trees.clear();
    m_bytesRead = 0;
    m_elementCount = 0;
    m_depth = 0;
    // Declared outside the try block, so the parsed trees are dropped on success, on a description
    // fault and on any other exception alike.
    auto done = qScopeGuard([this] {
        m_reading.clear();
        m_trees.clear();
    });
    try {
        const PZInspectorConfiguration configuration = configurationFromFile(m_url);
        if (configuration.name() != root)
            configuration.fail(wrongRoot.arg(configuration.name()));
        // The starting file is entered too, so a file that includes itself is caught at the first
        // include. The list therefore holds one entry more than the number of includes currently
        // open.
        m_reading.append(fileIdentity(m_url));
        std::unique_ptr<Node> node = build(configuration);
        // Success resets the caller's error, so an object reused from an earlier failed call does
        // not keep the old fault.
        if (error)
            *error = {};
        return node;
    } catch (const PZDescriptionError &failure) {
        if (error)
            *error = failure;
        return nullptr;
    }
}

std::optional<PZInspectorConfiguration> PZDeclarativeInspectorGenerator::includedConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const QString path = configuration.urlValueNamed(FileAttribute, QString());
    if (path.isEmpty())
        return std::nullopt;
    // The list holds only files still open, not all files read. Two sibling elements may include
    // the same file, because the first include has left the list by the time the second is looked
    // at.
    if (m_reading.contains(fileIdentity(path)))
        configuration.fail(
            QStringLiteral("Include cycle: %1 includes itself, directly or through other files")
                .arg(configuration.stringValueNamed(FileAttribute, QString())));
    // With the starting file counted, the size is 1 at the first include. The 32nd nested include
    // sees 32 and passes; the 33rd sees 33 and fails.
    if (m_reading.size() > MaximumIncludeDepth)
        configuration.fail(QStringLiteral("Includes nested too deeply"));
    PZInspectorConfiguration included = configurationFromFile(path);
    // An element can only include a file whose root has its own element name, for instance a
    // "slice" element a file with a "slice" root. The fault is raised on the included root, so it
    // points to that file and not to the including one.
    if (included.name() != configuration.name())
        included.fail(QStringLiteral("Expected inspector element: %1").arg(included.name()));
    return included;
}

PZInspectorConfiguration PZDeclarativeInspectorGenerator::configurationFromFile(const QString &path)
{
    const QString identity = fileIdentity(path);
    // The subscript adds an empty entry for a new file, so a null tree means "not parsed yet".
    // Nothing may insert into the hash while this reference is in use, as growing the hash would
    // leave it dangling.
    std::shared_ptr<const PZDescriptionElement> &tree = m_trees[identity];
    if (!tree) {
        // The size is checked before the file is parsed and counted once per file. After 10 MiB, a
        // new file of 7 MiB breaks the 16 MiB limit, while including the first file again costs
        // nothing. A file that does not exist has size 0 and goes on to readFile.
        const qint64 size = QFileInfo(identity).size();
        if (m_bytesRead + size > MaximumBytesRead)
            throw PZDescriptionError(
                QStringLiteral("The description and the files it includes are too large"), path, 0);
        m_bytesRead += size;
        try {
            tree = PZDescriptionElement::readFile(path);
        } catch (...) {
            // Takes the empty entry out again, so that a failed file does not stay behind in the
            // cache. `tree` refers into that entry and must not be used after this.
            m_trees.remove(identity);
            throw;
        }
    }
    return PZInspectorConfiguration(tree, tree.get(), m_bundle);
}

PZDeclarativeInspectorGenerator::ElementScope PZDeclarativeInspectorGenerator::enterElement(
    const PZInspectorConfiguration &configuration)
{
    // This count only grows during a reading, so it bounds the total work, including files that
    // are parsed once but built many times. An element that includes a file counts twice, once for
    // itself and once for the included root.
    if (++m_elementCount > MaximumElementCount)
        configuration.fail(QStringLiteral("Too many elements in the description"));
    if (m_depth >= MaximumDepth)
        configuration.fail(QStringLiteral("Elements nested too deeply in the description"));
    // Raised only after both checks have passed: the scope that lowers it again is created by the
    // return below, so a failure above must leave the depth untouched.
    ++m_depth;
    return ElementScope(this);
}

// The return type is deduced, so this definition has to stand before the methods that call it.
template <typename Build>
auto PZDeclarativeInspectorGenerator::buildIncluded(
    const PZInspectorConfiguration &included, Build build)
{
    m_reading.append(fileIdentity(included.file()));
    // Takes the file off the list when the build ends, by exception as well. Without it, a later
    // sibling include of the same file would be reported as a cycle.
    auto popFile = qScopeGuard([this] { m_reading.removeLast(); });
    return build(included);
}

std::unique_ptr<PZTabbedInspector>
PZDeclarativeInspectorGenerator::createTabbedInspectorForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    // The scope needs a name: an unnamed temporary would end the nesting in this very statement,
    // before the children are built.
    const ElementScope scope = enterElement(configuration);
    auto inspector = createNode<PZTabbedInspector>(configuration, u"PZTabbedInspector",
        PZDescriptionSettings(configuration)
            .flag(PZSetting::enabled, true)
            .transformer(PZSetting::enabledValueTransformer)
            .text(PZSetting::enabledKeyPath, QString()));
    const QList<PZInspectorConfiguration> paneElements
        = configuration.configurationsNamed(u"pane"_s);
    // A fault here destroys the inspector just created through its unique pointer.
    if (paneElements.isEmpty())
        configuration.fail(QStringLiteral("No panes in the configuration"));
    std::vector<std::unique_ptr<PZInspectorPlane>> panes;
    for (const PZInspectorConfiguration &pane : paneElements)
        panes.push_back(createPaneForConfiguration(pane));
    inspector->setPanes(adoptable(QList<PZInspectorPlane *>(), panes));
    releaseAdopted(panes);
    return inspector;
}

std::unique_ptr<PZInspectorPlane> PZDeclarativeInspectorGenerator::createPaneForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    // For a pane the included file replaces the element entirely: title, image and inspectors of
    // the including element are not read. Inspectors, slices, sections, choosers and slivers work
    // differently and use the included node as a base to extend.
    if (const auto included = includedConfiguration(configuration))
        return buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createPaneForConfiguration(root);
        });
    PZDescriptionSettings settings(configuration);
    settings.localizedText(PZSetting::title, QString());
    const QIcon image = imageValueNamed(configuration, PZSetting::image);
    // The image setting is left out when there is none, so the pane never receives a null icon as
    // a value.
    if (!image.isNull())
        settings.append(PZSetting::image, QVariant::fromValue(image));
    auto pane = createNode<PZInspectorPlane>(configuration, u"PZInspectorPlane", settings);
    const QList<PZInspectorConfiguration> inspectorElements
        = configuration.configurationsNamed(u"inspector"_s);
    if (inspectorElements.isEmpty())
        configuration.fail(QStringLiteral("No inspectors in the configuration"));
    std::vector<std::unique_ptr<PZInspector>> inspectors;
    for (const PZInspectorConfiguration &inspector : inspectorElements)
        inspectors.push_back(createInspectorForConfiguration(inspector));
    pane->setInspectors(adoptable(QList<PZInspector *>(), inspectors));
    releaseAdopted(inspectors);
    return pane;
}

std::unique_ptr<PZInspector> PZDeclarativeInspectorGenerator::createInspectorForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    std::unique_ptr<PZInspector> inspector;
    // The included inspector comes back complete, with its own settings and slices in place; the
    // steps below then add to that same node.
    if (const auto included = includedConfiguration(configuration))
        inspector = buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createInspectorForConfiguration(root);
        });
    else
        inspector = createNode<PZInspector>(configuration, u"PZInspector");
    // Runs for both origins of the node. After an include, the included file's settings were
    // applied in the inner call, so those of the including element come second and have the last
    // word.
    applySettings(configuration, *inspector,
        PZDescriptionSettings(configuration)
            .localizedText(PZSetting::title)
            .append(visibilitySettings(configuration)));
    const QList<PZInspectorConfiguration> sliceElements
        = configuration.configurationsNamed(u"slice"_s);
    // Only this element's own slices are counted, so an inspector that includes a file needs at
    // least one slice of its own besides those from the file.
    if (sliceElements.isEmpty())
        configuration.fail(QStringLiteral("No slice in the configuration"));
    std::vector<std::unique_ptr<PZInspectorSlice>> slices;
    for (const PZInspectorConfiguration &slice : sliceElements)
        slices.push_back(createSliceForConfiguration(slice));
    // The list starts from the slices the node already has, because the setter is given the
    // complete list and not just the additions.
    inspector->setSlices(adoptable(inspector->slices(), slices));
    releaseAdopted(slices);
    return inspector;
}

std::unique_ptr<PZInspectorSlice> PZDeclarativeInspectorGenerator::createSliceForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    std::unique_ptr<PZInspectorSlice> slice;
    if (const auto included = includedConfiguration(configuration))
        slice = buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createSliceForConfiguration(root);
        });
    else
        slice = createNode<PZInspectorSlice>(
            configuration, configuration.stringValueNamed(u"class"_s, u"PZInspectorSlice"_s));
    applySettings(configuration, *slice,
        PZDescriptionSettings(configuration)
            .localizedText(PZSetting::title)
            .append(visibilitySettings(configuration)));
    std::vector<std::unique_ptr<PZInspectorSection>> sections;
    // Unlike panes and inspectors, a slice may have no child elements; the setter then gets the
    // list it already had.
    for (const PZInspectorConfiguration &section : configuration.configurationsNamed(u"section"_s))
        sections.push_back(createSectionForConfiguration(section));
    slice->setSections(adoptable(slice->sections(), sections));
    releaseAdopted(sections);
    return slice;
}

std::unique_ptr<PZInspectorSection> PZDeclarativeInspectorGenerator::createSectionForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    std::unique_ptr<PZInspectorSection> section;
    if (const auto included = includedConfiguration(configuration))
        section = buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createSectionForConfiguration(root);
        });
    else
        section = createNode<PZInspectorSection>(configuration, u"PZInspectorSection");
    applySettings(configuration, *section,
        PZDescriptionSettings(configuration)
            .localizedText(PZSetting::title)
            .append(visibilitySettings(configuration)));
    // Rows are built only after the section's own settings have been applied, so a bad attribute
    // on the section is reported before a fault in its rows.
    std::vector<std::unique_ptr<PZInspectorNode>> rows = createSliversAndChoosers(configuration);
    section->setSliversAndChoosers(adoptable(section->sliversAndChoosers(), rows));
    releaseAdopted(rows);
    return section;
}

std::unique_ptr<PZInspectorChooser> PZDeclarativeInspectorGenerator::createChooserForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    std::unique_ptr<PZInspectorChooser> chooser;
    if (const auto included = includedConfiguration(configuration))
        chooser = buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createChooserForConfiguration(root);
        });
    else
        chooser = createNode<PZInspectorChooser>(configuration, u"PZInspectorChooser");
    // The settings are applied in the order of this chain, with the action's selector and name
    // after the key path and visibility.
    applySettings(configuration, *chooser,
        PZDescriptionSettings(configuration)
            .localizedText(PZSetting::title)
            .text(PZSetting::keyPath)
            .append(visibilitySettings(configuration))
            .selector(PZSetting::actionSelector)
            .localizedText(PZSetting::actionName));
    std::vector<std::unique_ptr<PZInspectorChooserChoice>> choices;
    for (const PZInspectorConfiguration &choice : configuration.configurationsNamed(u"choice"_s))
        choices.push_back(createChooserChoiceForConfiguration(choice));
    chooser->setChoices(adoptable(chooser->choices(), choices));
    releaseAdopted(choices);
    return chooser;
}

std::unique_ptr<PZInspectorChooserChoice>
PZDeclarativeInspectorGenerator::createChooserChoiceForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    // A choice takes no include, so its settings can be collected in full, defaults among them,
    // and given to the node at creation. Without attributes it is visible, enabled and has the
    // value 0.
    PZDescriptionSettings settings(configuration);
    settings.localizedText(PZSetting::title, QString());
    const QIcon image = imageValueNamed(configuration, PZSetting::image);
    if (!image.isNull())
        settings.append(PZSetting::image, QVariant::fromValue(image));
    settings.flag(PZSetting::hidden, false)
        .flag(PZSetting::enabled, true)
        .integer(PZSetting::value, 0);
    auto choice = createNode<PZInspectorChooserChoice>(
        configuration, u"PZInspectorChooserChoice", settings);
    // Choices hold rows, and a row may be another chooser, so this recursion has no natural end;
    // the depth limit in enterElement bounds it.
    std::vector<std::unique_ptr<PZInspectorNode>> rows = createSliversAndChoosers(configuration);
    choice->setSliversAndChoosers(adoptable(QList<PZInspectorNode *>(), rows));
    releaseAdopted(rows);
    return choice;
}

std::unique_ptr<PZInspectorSliver> PZDeclarativeInspectorGenerator::createSliverForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    std::unique_ptr<PZInspectorSliver> sliver;
    if (const auto included = includedConfiguration(configuration))
        sliver = buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createSliverForConfiguration(root);
        });
    else
        sliver = createNode<PZInspectorSliver>(configuration, u"PZInspectorSliver");
    // As with the other nodes that can come from a file, the including element's attributes are
    // applied over the included sliver's.
    applySettings(configuration, *sliver,
        PZDescriptionSettings(configuration)
            .localizedText(PZSetting::title)
            .flag(PZSetting::fullWidth)
            .append(visibilitySettings(configuration)));
    std::vector<std::unique_ptr<PZInspectorProperty>> properties;
    for (const PZInspectorConfiguration &property :
        configuration.configurationsNamed(u"property"_s)) {
        std::unique_ptr<PZInspectorProperty> editor = createPropertyForConfiguration(property);
        if (!editor)
            property.fail(QStringLiteral("Expected inspector property class"));
        properties.push_back(std::move(editor));
    }
    sliver->setProperties(adoptable(sliver->properties(), properties));
    releaseAdopted(properties);
    return sliver;
}

std::vector<std::unique_ptr<PZInspectorNode>>
PZDeclarativeInspectorGenerator::createSliversAndChoosers(
    const PZInspectorConfiguration &configuration)
{
    std::vector<std::unique_ptr<PZInspectorNode>> rows;
    // One pass over all children keeps slivers and choosers in the order they are written;
    // collecting each kind by name would group them. It also lets an unknown element be reported
    // instead of skipped.
    for (const PZInspectorConfiguration &row : configuration.configurations()) {
        if (row.name() == QLatin1String("sliver"))
            rows.push_back(createSliverForConfiguration(row));
        else if (row.name() == QLatin1String("chooser"))
            rows.push_back(createChooserForConfiguration(row));
        else
            row.fail(QStringLiteral("Unsupported element %1").arg(row.name()));
    }
    return rows;
}

std::unique_ptr<PZInspectorProperty>
PZDeclarativeInspectorGenerator::createPropertyForConfiguration(
    const PZInspectorConfiguration &configuration)
{
    const ElementScope scope = enterElement(configuration);
    // The type is demanded before anything else, so an element that includes a file must carry one
    // too, and so must the root of the included file, which passes through this same method.
    const QString type = configuration.stringValueNamed(u"type"_s, QString());
    if (type.isEmpty())
        configuration.fail(QStringLiteral("Property type not given"));
    // Built-in types win: for them a "file" attribute on the element never leads to an include. An
    // empty result means the type is not one of them and the search goes on.
    if (auto property = PZCreateBuiltInDescribedProperty(*this, configuration, type))
        return property;
    if (const auto included = includedConfiguration(configuration))
        return buildIncluded(*included, [this](const PZInspectorConfiguration &root) {
            return createPropertyForConfiguration(root);
        });
    std::unique_ptr<PZInspectorProperty> property;
    // Asked last, and only for elements without an include. Having no delegate and having one that
    // returns nothing lead to the same failure below.
    if (m_delegate)
        property = m_delegate->declarativeInspectorGeneratorCreateProperty(*this, configuration);
    if (!property)
        configuration.fail(QStringLiteral("Type not suppored: %1").arg(type));
    return property;
}

PZEditorSettings PZDeclarativeInspectorGenerator::visibilitySettings(
    const PZInspectorConfiguration &configuration)
{
    return PZDescriptionSettings(configuration)
        .transformer(PZSetting::visibleValueTransformer, false)
        .text(PZSetting::visibleKeyPath);
}

PZEditorSettings PZDeclarativeInspectorGenerator::commonSettings(
    const PZInspectorConfiguration &configuration, const PZEditorSettings &beforeAction) const
{
    // `beforeAction` goes in ahead of the action settings, so what a property builder adds is
    // already applied when the selector and action name are.
    return PZDescriptionSettings(configuration)
        .localizedText(PZSetting::title, QString())
        .text(PZSetting::titleKeyPath, QString())
        .transformer(PZSetting::valueTransformer)
        .text(PZSetting::keyPath, QString())
        .flag(PZSetting::enabled, true)
        .transformer(PZSetting::enabledValueTransformer)
        .text(PZSetting::enabledKeyPath, QString())
        .append(beforeAction)
        .selector(PZSetting::actionSelector, QString())
        .localizedText(PZSetting::actionName, QString());
}

QIcon PZDeclarativeInspectorGenerator::imageValueNamed(
    const PZInspectorConfiguration &configuration, const QString &name) const
{
    const QString text = configuration.stringValueNamed(name, QString());
    if (text.isEmpty())
        return {};
    const QIcon image = imageNamed(text, m_bundle.path());
    // A name that finds no image is a fault, so a null icon returned from this method means only
    // that the attribute is absent or empty. Callers rely on that to leave the setting out.
    if (image.isNull())
        configuration.fail(QStringLiteral("Missing image with name %1").arg(text));
    return image;
}

std::unique_ptr<PZInspectorNode> PZDeclarativeInspectorGenerator::createNode(
    const PZInspectorConfiguration &configuration, QStringView className, const QMetaObject &kind,
    const PZEditorSettings &settings) const
{
    const PZEditorRegistry &registry = PZEditorRegistry::shared();
    const QMetaObject *metaObject = registry.metaObject(className);
    if (!metaObject)
        configuration.fail(QStringLiteral("Missing class %1").arg(className));
    // Must come before the node is handed out: the typed createNode overload and createProperty
    // cast the result statically and depend on this check.
    if (!metaObject->inherits(&kind))
        configuration.fail(QStringLiteral("Class %1 is not a %2").arg(className, kind.className()));
    platform::Error error;
    std::unique_ptr<PZInspectorNode> node
        = registry.create(className, m_owner.data(), settings, &error);
    // The registry signals failure by an empty result and a message; raising it through the
    // configuration ties that message to the element at fault.
    if (!node)
        configuration.fail(error.localizedDescription());
    return node;
}

std::unique_ptr<PZInspectorProperty> PZDeclarativeInspectorGenerator::createProperty(
    const PZInspectorConfiguration &configuration, QStringView className,
    const PZEditorSettings &settings) const
{
    // unique_ptr has no downcast, so ownership is released and taken up again within one
    // expression. The cast relies on the kind passed to createNode.
    return std::unique_ptr<PZInspectorProperty>(static_cast<PZInspectorProperty *>(
        createNode(configuration, className, PZInspectorProperty::staticMetaObject, settings)
            .release()));
}

void PZDeclarativeInspectorGenerator::applySettings(const PZInspectorConfiguration &configuration,
    PZInspectorNode &node, const PZEditorSettings &settings) const
{
    platform::Error error;
    // A refusal throws while the caller still owns the node, so a node with only part of its
    // settings is destroyed and never reaches a parent.
    if (!PZEditorRegistry::shared().applySettings(&node, settings, &error))
        configuration.fail(error.localizedDescription());
}
