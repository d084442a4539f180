#pragma once

#include <QLatin1StringView>

// The keys under which Ocellan keeps its preferences and remembered answers in the user
// defaults. The main window registers the defaults of the first three; a key that is not
// stored reads as off or empty.
inline constexpr QLatin1StringView PZAlwaysOnTopKey("PZAlwaysOnTopKey");
inline constexpr QLatin1StringView PZAllowRemoteConnectionsKey("PZAllowRemoteConnectionsKey");
inline constexpr QLatin1StringView PZAutomaticallyRefreshKey("PZAutomaticallyRefreshKey");
inline constexpr QLatin1StringView PZFilterConstraintsKey("PZFilterConstraintsKey");
inline constexpr QLatin1StringView PZFilterCellsKey("PZFilterCellsKey");
inline constexpr QLatin1StringView PZFilterLayersKey("PZFilterLayersKey");
inline constexpr QLatin1StringView PZFilterStringKey("PZFilterStringKey");
// The width the user last gave the outline column, in pixels; not stored until the user
// drags its divider.
inline constexpr QLatin1StringView PZOutlineWidthKey("PZOutlineWidthKey");
inline constexpr QLatin1StringView PZAttachWarningSuppressionKey("PZAttachWarningSuppressionKey");
inline constexpr QLatin1StringView PZInstallFrameworkWarningSuppressionKey(
    "PZInstallFrameworkWarningSuppressionKey");
// The application version in which the install question was answered for good: a remembered
// "No" holds only for that version.
inline constexpr QLatin1StringView PZInstallFrameworkWarningSuppressionVersionKey(
    "PZInstallFrameworkWarningSuppressionVersionKey");

// Window restoration: whether the window was visible and its saved geometry, under
// "<identifier>/visible" and "<identifier>/geometry" for the identifiers "Main" and "About".
inline constexpr QLatin1StringView PZMainWindowIdentifier("Main");
inline constexpr QLatin1StringView PZAboutWindowIdentifier("About");
