#include "feedback/external_link.h"

#include "feedback/dialogs.h"
#include "i18n/tr.h"

namespace {

// An address that is not even a URL is still shown as it was written, minus the line breaks
// and control characters that could make it read as something else.
QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text.simplified()) {
        if (!c.isNonCharacter() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    }
    return out;
}

} // namespace

ExternalLink::Outcome ExternalLink::confirmAndOpen(const QString &address, const Opener &opener)
{
    const QUrl url(address.trimmed());
    if (!isWebAddress(url)) {
        Dialogs::alert(Tr::t(QStringLiteral("错误")),
                       Tr::t(QStringLiteral("浏览器无法打开地址"), {{QStringLiteral("url"), printable(address)}}));
        return Outcome::NotOpened;
    }
    const QString shown = shownAddress(url);
    if (!Dialogs::confirm(Tr::t(QStringLiteral("确认")),
                          Tr::t(QStringLiteral("在浏览器中打开地址"), {{QStringLiteral("url"), shown}})))
        return Outcome::Declined;
    if (!opener || !opener(url)) {
        Dialogs::alert(Tr::t(QStringLiteral("错误")),
                       Tr::t(QStringLiteral("浏览器无法打开地址"), {{QStringLiteral("url"), shown}}));
        return Outcome::NotOpened;
    }
    return Outcome::Opened;
}

QString ExternalLink::shownAddress(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

bool ExternalLink::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
