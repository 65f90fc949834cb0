// Opens http and https links in the user's browser; nothing else.
#include "platform/OpenUrl.h"

#include <QDesktopServices>
#include <QUrl>

namespace tessel::platform {

bool IsWebUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty() &&
           (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"));
}

bool OpenUrl(const QString& url) {
    if (!IsWebUrl(url)) return false;
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

QString HomePageUrl(const QString& webHost) {
    return QStringLiteral("http://") + webHost + QStringLiteral("/HOME/default.asp?frompg=CX4810");
}

QString DownloadPageUrl(const QString& webHost) {
    return QStringLiteral("http://") + webHost +
           QStringLiteral("/Home/download/download.asp#GX4810M");
}

QString AnchorHtml(const QString& url, const QString& text) {
    return QStringLiteral("<a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") +
           text.toHtmlEscaped() + QStringLiteral("</a>");
}

}  // namespace tessel::platform
