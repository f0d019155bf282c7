/*
 * Refuses with a log entry while a segment is being stored, and otherwise returns the user's
 * answer; false means the farm stays.
 */
#include "feedback/place_deletion_prompt.h"

#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "utils/logger.h"

bool PlaceDeletionPrompt::confirm(bool segmentBeingStored)
{
    if (segmentBeingStored) {
        Logger::log(QStringLiteral("delPlace 网段保存中, 暂不删除场地"));
        return false;
    }
    return Dialogs::confirmDelete(Tr::t(QStringLiteral("确认删除")),
                                  Tr::t(QStringLiteral("删除场地后,对应的扫描网段也将会被删除")));
}
