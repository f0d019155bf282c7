// Writes the seed corpora of the fuzz targets from the simulated miners' replies and the
// test samples, so a fuzzer starts from the shapes real miners send:
//   fuzz-seed-writer <fuzz/corpus>
// Files are named after their content's hash: running it again adds nothing twice.
#include "../tests/support/estats_samples.h"
#include "miner_behavior.h"
#include "miner_replies.h"
#include "miner_state.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QDir root;

void write(const QString &target, const QByteArray &content)
{
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().left(16));
    root.mkpath(target);
    QFile file(root.filePath(target + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
    file.write(content);
}

// The targets' selectors are read from the end of the input (as FuzzedDataProvider reads
// numbers), texts from the front; "\\ " ends a text read with a length limit.
QByteArray withByte(char selector, const QByteArray &content)
{
    return content + QByteArray(1, selector);
}

QByteArray item(const QByteArray &text)
{
    return QByteArray(text).replace("\\", "\\\\") + "\\ ";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    root = QDir(QString::fromLocal8Bit(argv[1]));
    const qint64 now = 1700000000000;
    const MinerBehavior behavior;
    for (quint32 i = 0; i < 12; ++i) {
        MinerState state = MinerState::generate(0x7f000001 + i, 1000 + i);
        if (i % 3 == 1)
            state.network.dhcp = false;
        if (i % 4 == 2)
            state.pools[1].stratumActive = true;
        const QByteArray estats = MinerReplies::estats(state, behavior, now);
        write(QStringLiteral("estats"), estats);
        const QByteArray level = item(QByteArray::number(i % 4));
        write(QStringLiteral("miner_items"), withByte(char(i % 5), level + estats));
        write(QStringLiteral("miner_items"),
              withByte(char(i % 5),
                       level + MinerReplies::ascInfo(QStringLiteral("IP[") + MinerReplies::ipItem(state.network) +
                                                         QStringLiteral("] LED[%1] WORKMODE[%2]").arg(i % 2).arg(i % 3),
                                                     now)));
        const QByteArray version =
            i % 2 ? MinerReplies::versionJson(state, now) : MinerReplies::versionText(state, now);
        const QByteArray pools = MinerReplies::poolsJson(state, {0, 1, 2}, now);
        if (i % 2)
            write(QStringLiteral("version_reply"), version);
        write(QStringLiteral("pool_reply"), i % 3 ? pools : MinerReplies::poolsText(state, {0, 1, 2}, now));
        write(QStringLiteral("hi_json"), i % 2 ? version : pools);
        // A scan entry from its four replies (count byte 3: four values, then the packing
        // path), and an entry text as a worker writes it (the raw-text path).
        const QByteArray ipReply =
            MinerReplies::ascInfo(QStringLiteral("IP[") + MinerReplies::ipItem(state.network) + QLatin1Char(']'), now);
        write(QStringLiteral("scan_entry"), item("127.0.0." + QByteArray::number(i + 1)) + item(estats) +
                                                item(version) + item(pools) + ipReply + QByteArray("\x03\x00", 2));
        const QString entry = QStringLiteral("{\"key\":\"127.0.0.%1\",\"value\":[%2]}")
                                  .arg(i + 1)
                                  .arg(i == 0 ? QStringLiteral("\"未响应\"") : QStringLiteral("\"\""));
        write(QStringLiteral("scan_entry"), withByte(1, entry.toUtf8()));
    }
    write(QStringLiteral("miner_items"), withByte(0, item("0") + MinerReplies::ascOk(now)));
    write(QStringLiteral("miner_items"),
          withByte(3, item("2") + MinerReplies::ascError(QStringLiteral("unknown level"), now)));
    write(QStringLiteral("miner_items"),
          withByte(1, item("") + MinerReplies::jsonError(14, QStringLiteral("Invalid command"), now)));
    for (quint32 seed = 1; seed <= 6; ++seed) {
        write(QStringLiteral("estats"), EstatsSamples::realisticSample(seed).reply.toUtf8());
        write(QStringLiteral("estats"), EstatsSamples::damagedReply(seed).toUtf8());
    }
    return 0;
}
