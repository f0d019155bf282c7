// The schedule reader: a five-field cron expression typed by the operator.
//
// A parsed expression must keep its promises: the next run it names lies after the
// starting point and matches the expression, and the scheduler's static check agrees.
// The local zone has daylight-saving changes so skipped and repeated minutes are met.
#include "fuzz_check.h"
#include "fuzz_env.h"
#include "utils/cron_expression.h"
#include "utils/cron_scheduler.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnv::init(argc, argv);
    setenv("TZ", "Europe/Berlin", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256)
        return 0;
    const QString text = FuzzCheck::text(data, size);
    QString error;
    const std::optional<CronExpression> expression = CronExpression::parse(text, &error);
    if (!expression) {
        FuzzCheck::require(!error.isEmpty(), "refused without a reason", text);
        FuzzCheck::require(!CronScheduler::matches(text, QDateTime::currentDateTime()), "refused text matches", text);
        return 0;
    }
    // Just before the spring change, the autumn change and a leap day.
    static const QDateTime starts[] = {
        QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::LocalTime),
        QDateTime(QDate(2024, 10, 27), QTime(1, 59), Qt::LocalTime),
        QDateTime(QDate(2028, 2, 28), QTime(23, 0), Qt::LocalTime),
    };
    for (const QDateTime &start : starts) {
        const QDateTime next = expression->nextMatchAfter(start);
        if (!next.isValid())
            continue;
        FuzzCheck::require(next > start, "next run is not after the start", text);
        FuzzCheck::require(expression->matches(next), "next run does not match",
                           text + QLatin1Char(' ') + next.toString());
        FuzzCheck::require(CronScheduler::matches(text, next), "scheduler disagrees", text);
    }
    return 0;
}
