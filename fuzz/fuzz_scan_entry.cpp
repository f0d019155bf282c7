// A scan entry: the four replies of one miner packed by the worker, read back on the UI
// thread into a status record and classified against the warning triggers.
//
// Two ways in: replies the fuzzer writes (packed exactly as a worker packs them, so the
// fast reader of the packed form must give back exactly what went in) and entry texts of
// any shape (the fallback reader must refuse what it cannot read, never crash).
#include "engine/abnormal_classifier.h"
#include "engine/scan_entry_parser.h"
#include "fuzz_check.h"
#include "utils/hi_error.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

const ScanEntryParser &parser()
{
    static const ScanEntryParser instance = [] {
        PoolModel pool;
        pool.id = QStringLiteral("pool-1");
        pool.name = QStringLiteral("main");
        pool.worker = QStringLiteral("farm");
        pool.pool1 = QStringLiteral("stratum+tcp://pool.example:3333");
        TriggerModel poolTrigger;
        poolTrigger.attribute = QStringLiteral("1");
        poolTrigger.triggerValue = pool.name;
        poolTrigger.enable = true;
        TriggerModel tempTrigger;
        tempTrigger.attribute = QStringLiteral("2");
        tempTrigger.triggerCondition = QStringLiteral("1");
        tempTrigger.triggerValue = QStringLiteral("40");
        tempTrigger.enable = true;
        return ScanEntryParser(QStringLiteral("place-1"), AbnormalClassifier({poolTrigger, tempTrigger}, {pool}));
    }();
    return instance;
}

void parse(const QString &entryText)
{
    try {
        if (const auto record = parser().parse(entryText))
            record->toString();
    } catch (const HiError &) {
        // a reply the record cannot be made from: the scan logs it and goes on
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        parse(QString::fromStdString(input.ConsumeRemainingBytesAsString()));
        return 0;
    }
    const QString ip = QString::fromStdString(input.ConsumeRandomLengthString(24));
    QStringList values;
    const int count = input.ConsumeIntegralInRange(1, 5);
    for (int i = 0; i < count; ++i)
        values << QString::fromStdString(i + 1 < count ? input.ConsumeRandomLengthString(4096)
                                                       : input.ConsumeRemainingBytesAsString());
    const QString packed = ScanEntryParser::entryText(ip, values);
    const ScanEntryParser::Entry entry = ScanEntryParser::readEntry(packed);
    FuzzCheck::require(entry.ip == ip && entry.values == values, "packed entry reads back different", packed);
    parse(packed);
    return 0;
}
