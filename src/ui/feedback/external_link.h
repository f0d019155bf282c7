#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opening an address in the operator's browser. The operator always sees the exact address
// before it leaves the program (it may come from a miner's row or a hand-edited setting),
// and hears about it when the platform could not open it instead of nothing happening.
class ExternalLink final {
public:
    // Hands an address to the platform; false when the platform could not open it.
    using Opener = std::function<bool(const QUrl &)>;
    enum class Outcome { Opened, Declined, NotOpened };

    // Asks "确认" naming the address; on "确定" hands it to `opener`. An address that is not
    // a web address, or one the opener refuses, is reported to the operator (NotOpened).
    static Outcome confirmAndOpen(const QString &address, const Opener &opener);

    // The address as the browser receives it: encoded, so that a look-alike character or a
    // hidden control character cannot pass for something else.
    static QString shownAddress(const QUrl &url);
    // Only http and https leave the program: another scheme (a local file, a program's own
    // handler) would start something on this computer rather than show a page.
    static bool isWebAddress(const QUrl &url);
};
