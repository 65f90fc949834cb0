// The periodic check for a newer configurator version on the maker's web host.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "localisation/TextNames.h"

namespace tessel {
struct AppState;

// Fetches the text of a URL; no value on any failure. platform::HttpGet in the program,
// a stand-in in tests.
using HttpGetFn = std::function<std::optional<std::string>(const std::string& url)>;

// The main window's version-check timer: the first check of a run one minute after it is
// enabled, every two hours after that.
inline constexpr std::chrono::milliseconds kFirstUpdateCheckDelay{60000};
inline constexpr std::chrono::milliseconds kUpdateCheckPeriod{7200000};

// The version number of a version text ("2.005" gives 2005): the part after the first blank when
// there is one, trimmed; its characters 1, 3, 4 and 5 (the point is skipped) read as a decimal
// integer. A text shorter than five characters, or one whose digits do not read, gives -1.
int VersionNumber(const std::string& Ver_str);

// True when the server's answer names a version newer than `ownVersion`. An empty answer, the
// "no version" answer VER. 0.000 (in any letter case, blanks around it) and unreadable versions
// read as not newer.
bool AnswerHasNewerVersion(const std::string& answer, const std::string& ownVersion);

// http://<webHost>/home/download/GetversionSW.asp?nomesw=CX4810
std::string VersionQueryUrl(const std::string& webHost);

// Asks the maker's web host of `state` for the latest version and compares it with this build's.
// Every failure reads as no newer version. An empty `get` uses platform::HttpGet.
bool CheckForNewerVersion(const AppState& state, const HttpGetFn& get = {});

// Caption of a link label announcing a new version: an anchor to the download page on the
// maker's web host whose text is `text`, HTML-escaped.
QString NewVersionAnchor(const AppState& state, Text text);

// The only link target that a new-version link label opens.
QString NewVersionLinkTarget(const AppState& state);

// Opens a clicked link through `open` (the browser: platform::OpenUrl) only when it is the
// download page of `state`'s web host; anything else is ignored. True when it was opened.
using UrlOpenerFn = std::function<bool(const QString& url)>;
bool OpenNewVersionLink(const AppState& state, const QString& link, const UrlOpenerFn& open = {});

}  // namespace tessel
