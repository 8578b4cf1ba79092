// SPDX-License-Identifier: GPL-3.0-or-later
#include "SiteAddress.h"

#include <QRegularExpression>

namespace {

// "www.x.org/a" and "127.0.0.1:8080/a" name no scheme; "javascript:x",
// "data:text/html,x" and "file:///etc" do.
bool namesScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(?:[/?#]|$))"));
    return scheme.match(text).hasMatch();
}

QString withScheme(const QString& text)
{
    return namesScheme(text) ? text : QStringLiteral("https://") + text;
}

QString webAddressRefusal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("only a web address (http:// or https://) can be kept here");
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("it names no web site");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("it holds a user name or password, which would be kept as plain text");
    return {};
}

} // namespace

QString CheckedSiteAddress(const QString& typed, QString* refusal)
{
    const QString text = withScheme(typed);
    const QString reason = webAddressRefusal(QUrl(text, QUrl::StrictMode));
    if (refusal)
        *refusal = reason;
    return reason.isEmpty() ? text : QString();
}

QUrl WebAddressFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(withScheme(trimmed), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}
