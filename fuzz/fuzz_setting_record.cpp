// The readers of the configuration records kept as JSON texts in the settings store: the
// setting record (places, segments, columns), the pool, trigger and schedule lists, and the
// column flags. The file is the operator's and can be edited or damaged by hand.
//
// A damaged record must be refused with HiError; a record that reads must read back the
// same from the text it is written as, or every save would change what the operator set.
#include "fuzz_check.h"
#include "model/app_setting_model.h"
#include "model/custom_columns_model.h"
#include "model/pool_model.h"
#include "model/record_json.h"
#include "model/schedule_model.h"
#include "model/trigger_model.h"
#include "utils/hi_error.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

template <typename Record> void checkRecord(const Record &record)
{
    const QString written = record.toJsonText();
    Record again;
    try {
        again = Record::fromJson(RecordJson::decodeObject(written));
    } catch (const HiError &e) {
        FuzzCheck::fail("written record cannot be read", written + QLatin1Char('\n') + e.message());
    }
    FuzzCheck::require(again == record, "record reads back different", written);
    record.toString();
}

// As the place service reads a stored list: an array of objects of one record type.
template <typename Record> void readList(const QString &text)
{
    for (const QVariant &item : RecordJson::decodeArray(text))
        checkRecord(Record::fromJson(RecordJson::asObject(item, QStringLiteral("list[]"))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int kind = input.ConsumeIntegralInRange(0, 4);
    const QString text = QString::fromStdString(input.ConsumeRemainingBytesAsString());
    try {
        switch (kind) {
        case 0:
            checkRecord(AppSettingModel::fromJson(RecordJson::decodeObject(text)));
            break;
        case 1:
            readList<PoolModel>(text);
            break;
        case 2:
            readList<TriggerModel>(text);
            break;
        case 3:
            readList<ScheduleModel>(text);
            break;
        default: {
            const CustomColumnsModel columns = CustomColumnsModel::fromJsonText(text);
            FuzzCheck::require(CustomColumnsModel::fromJsonText(columns.toJsonText()) == columns,
                               "column flags read back different", text);
        }
        }
    } catch (const HiError &) {
        // a damaged record: refused, and the stored text stays for the operator
    }
    return 0;
}
