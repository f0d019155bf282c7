#pragma once

#include "miner_behavior.h"

#include <QByteArray>

// Turns a miner's proper answer into a hostile one (MinerBehavior::Hostile), keeping as
// much of the answer as the kind allows, so that a client which copes still finds the
// fields it can read. Three shapes of answer are told apart: the status report (text with
// "MM ID0="), JSON answers, and the other text answers ("STATUS=…|…|"). The NUL that ends a
// reply on the wire is not part of these texts.
class HostileReplies final {
public:
    static constexpr qint64 kDefaultHugeBytes = 8 * 1024 * 1024;
    static constexpr qint64 kDefaultLevels = 100000;
    static constexpr qint64 kDefaultItems = 100000;
    static constexpr qint64 kDefaultFieldBytes = 1024 * 1024;

    // hostileSize when it is 0: bytes (Huge, HugeField), levels (DeepNesting), items
    // (ManyItems); 0 for the kinds that take no size.
    static qint64 defaultSize(MinerBehavior::Hostile kind);

    // The answer reshaped; Endless and None give it back unchanged (Endless is carried out
    // by the connection: endlessStart, then endlessFiller over and over).
    static QByteArray reshape(const QByteArray &answer, MinerBehavior::Hostile kind, qint64 size);

    // The start of the answer up to the place where filler belongs, the filler's opening
    // included; the filler never ends the item or text it opened.
    static QByteArray endlessStart(const QByteArray &answer);
    static QByteArray endlessFiller();

private:
    static QByteArray huge(const QByteArray &answer, qint64 bytes);
    static QByteArray garbled(QByteArray answer);
    static QByteArray malformed(const QByteArray &answer);
    static QByteArray deepNesting(const QByteArray &answer, qint64 levels);
    static QByteArray absurdValues(QByteArray answer);
    static QByteArray manyItems(const QByteArray &answer, qint64 items);
    static QByteArray hugeField(QByteArray answer, qint64 bytes);
};
