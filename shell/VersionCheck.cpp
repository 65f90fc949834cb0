// The periodic check for a newer configurator version on the maker's web host.
#include "shell/VersionCheck.h"

#include <string_view>

#include "app/AppState.h"
#include "platform/AsciiText.h"
#include "platform/HttpGet.h"
#include "platform/IntConv.h"
#include "platform/OpenUrl.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

// Kept in capitals because the answer is upper-cased before the two are compared.
constexpr std::string_view kNoVersionAnswer = "VER. 0.000";

}  // namespace

int VersionNumber(const std::string& Ver_str) {
    std::string_view text = Ver_str;
    if (const auto blank = text.find(' '); blank != std::string_view::npos)
        text = text.substr(blank + 1);
    text = platform::TrimBlanks(text);
    if (text.size() < 5) return -1;
    // For "VER. 2.005" the text is now "2.005", which gives the digits 2, 0, 0, 5 and so 2005.
    // Whatever stands second is skipped unread, and characters after the fifth are ignored.
    const std::string digits{text[0], text[2], text[3], text[4]};
    return platform::ParseIntOr(digits, -1);
}

bool AnswerHasNewerVersion(const std::string& answer, const std::string& ownVersion) {
    // Trimmed first because VersionNumber cuts at the first blank: " VER. 2.005" would leave "VER.
    // 2.005", which reads as -1.
    const std::string_view trimmed = platform::TrimBlanks(answer);
    if (trimmed.empty() || platform::UpperAscii(trimmed) == kNoVersionAnswer) return false;
    const int own = VersionNumber(ownVersion);
    const int server = VersionNumber(std::string(trimmed));
    // Without the test of `own`, an unreadable own version (-1) would make every readable answer
    // count as newer.
    return own != -1 && server != -1 && server > own;
}

std::string VersionQueryUrl(const std::string& webHost) {
    return "http://" + webHost + "/home/download/GetversionSW.asp?nomesw=" + SoftwareCode;
}

bool CheckForNewerVersion(const AppState& state, const HttpGetFn& get) {
    const std::string url = VersionQueryUrl(state.Maker.webHost);
    const std::optional<std::string> answer = get ? get(url) : platform::HttpGet(url);
    return answer && AnswerHasNewerVersion(*answer, ProgramVersion);
}

QString NewVersionLinkTarget(const AppState& state) {
    return platform::DownloadPageUrl(platform::Q(state.Maker.webHost));
}

QString NewVersionAnchor(const AppState& state, Text text) {
    return platform::AnchorHtml(NewVersionLinkTarget(state), platform::Q(state.T(text)));
}

bool OpenNewVersionLink(const AppState& state, const QString& link, const UrlOpenerFn& open) {
    // The target is built anew from the current web host, so a label made for another host no
    // longer opens.
    if (link != NewVersionLinkTarget(state)) return false;
    return open ? open(link) : platform::OpenUrl(link);
}

}  // namespace tessel
