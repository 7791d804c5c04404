/*
 * Accepts text as a web address after strict parsing, ignoring surrounding blanks and scheme case.
 */
#include "platform/web_address.h"

#include <QUrl>

bool is_web_address(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}
