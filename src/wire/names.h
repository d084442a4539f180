#pragma once

#include <QLatin1StringView>
#include <QString>

// The vocabulary of the companion contract, spelled once for both ends: the commands Ocellan
// sends and the results the companion answers with, and the keys of their dictionaries.
namespace wire {

// The Bonjour service type Ocellan announces and the companion browses for.
inline constexpr QLatin1StringView serviceType("_ocellan._tcp");
// The environment variable that replaces that type for one Ocellan and the targets started
// with the same environment (the tests give each run a type of its own, so that they never
// meet another Ocellan or target on the machine).
inline constexpr QLatin1StringView serviceTypeVariable("OCELLAN_SERVICE_TYPE");
// The type in use: OCELLAN_SERVICE_TYPE when it is a valid TCP service type ("_name._tcp", the
// name of 1 to 15 letters, digits and hyphens), else serviceType.
QString serviceTypeInUse();

namespace command {
inline constexpr QLatin1StringView getInfo("get-info");
inline constexpr QLatin1StringView setTypes("set-types");
inline constexpr QLatin1StringView getImageResources("get-image-resources");
inline constexpr QLatin1StringView getSoundResources("get-sound-resources");
inline constexpr QLatin1StringView getComponents("get-components");
inline constexpr QLatin1StringView getProperties("get-properties");
inline constexpr QLatin1StringView getImage("get-image");
inline constexpr QLatin1StringView setProperty("set-property");
inline constexpr QLatin1StringView selectComponents("select-components");
inline constexpr QLatin1StringView setSelectionMode("set-selection-mode");
inline constexpr QLatin1StringView getSelectedComponent("get-selected-component");
} // namespace command

namespace key {
// Every message: the command it asks for, or the command a result answers.
inline constexpr QLatin1StringView command("command");
inline constexpr QLatin1StringView result("result");

// "get-info"
inline constexpr QLatin1StringView version("version");
inline constexpr QLatin1StringView hostName("hostName");
inline constexpr QLatin1StringView bundleIdentifier("bundleIdentifier");
inline constexpr QLatin1StringView bundleName("bundleName");
// Optional: the target's process id, an integer.
inline constexpr QLatin1StringView processIdentifier("processIdentifier");

// Arguments and results of the other commands.
inline constexpr QLatin1StringView types("types");
inline constexpr QLatin1StringView imageResources("image-resources");
inline constexpr QLatin1StringView soundResources("sound-resources");
inline constexpr QLatin1StringView rootComponents("rootComponents");
inline constexpr QLatin1StringView components("components");
inline constexpr QLatin1StringView component("component");
inline constexpr QLatin1StringView key("key");
inline constexpr QLatin1StringView value("value");
inline constexpr QLatin1StringView enabled("enabled");
inline constexpr QLatin1StringView image("image");
// Optional in "get-image": the snapshot's pixels per logical unit (its device-pixel ratio).
inline constexpr QLatin1StringView scale("scale");
// Optional in "set-property": a number the companion repeats when it refuses the write.
inline constexpr QLatin1StringView serial("serial");
// Optional: a "set-property" result with this text says the write was refused, in the
// companion's own words (what an older Ocellan shows).
inline constexpr QLatin1StringView error("error");
// Optional in a "set-property" result: why the write was refused, by kind (wire/refusal.h), and
// the short detail of a bad value (what the component cannot hold: "the attribute
// "NSUnderline"").
inline constexpr QLatin1StringView refusal("refusal");
inline constexpr QLatin1StringView detail("detail");

// A component's dictionary in "get-components".
inline constexpr QLatin1StringView index("index");
inline constexpr QLatin1StringView instance("instance");
inline constexpr QLatin1StringView className("class");
inline constexpr QLatin1StringView superclasses("superclasses");
inline constexpr QLatin1StringView bundlePath("bundlePath");
inline constexpr QLatin1StringView categories("categories");
inline constexpr QLatin1StringView properties("properties");
// Optional: the index of the component whose coordinates "frame" is in, or null.
inline constexpr QLatin1StringView parent("parent");
// Optional: YES when a layout of the target places the object, so an edited frame reverts.
inline constexpr QLatin1StringView layoutManaged("layoutManaged");
} // namespace key

// Component properties whose meaning Ocellan relies on.
namespace property {
// A segmented control's current segment, and the ending of the keys that hold that segment's
// attributes: they describe the segment that the target last reported as current.
inline constexpr QLatin1StringView currentInspectedSegment("pzCurrentInspectedSegment");
inline constexpr QLatin1StringView inspectedSegmentSuffix("ForInspectedSegment");
// A view's frame, in its parent's coordinates, and its bounds, in its own: what the arrange
// commands read and write.
inline constexpr QLatin1StringView frame("frame");
inline constexpr QLatin1StringView bounds("bounds");
// Whether a window's document has unsaved changes (Qt's windowModified), which the "[*]" of
// its title shows.
inline constexpr QLatin1StringView documentEdited("documentEdited");
// The title as the target draws it, or shows it where its title key holds none (a tool bar's
// window title, a menu bar's window's), sent where that differs from the raw text its title key
// holds (a label's mnemonic and rich text): what Ocellan's titles show.
inline constexpr QLatin1StringView shownTitle("pzShownTitle");
// Whether a menu item is a separator, which has no title; sent for separators only.
inline constexpr QLatin1StringView isSeparatorItem("isSeparatorItem");
// The theme or resource name of a control's or a menu item's image.
inline constexpr QLatin1StringView imageNamed("pzImageNamed");
} // namespace property

} // namespace wire
