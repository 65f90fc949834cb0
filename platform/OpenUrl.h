// Opens http and https links in the user's browser; nothing else.
#pragma once
#include <QString>

namespace tessel::platform {

// True for an absolute http or https URL with a host.
bool IsWebUrl(const QString& url);

// Opens the URL in the default browser when IsWebUrl accepts it; anything else is ignored.
bool OpenUrl(const QString& url);

// The maker's pages on the web host of the maker settings.
QString HomePageUrl(const QString& webHost);      // http://host/HOME/default.asp?frompg=CX4810
QString DownloadPageUrl(const QString& webHost);  // http://host/Home/download/download.asp#GX4810M

// A link label's caption: an anchor to `url` whose text is `text`, HTML-escaped.
QString AnchorHtml(const QString& url, const QString& text);

}  // namespace tessel::platform
