/*
 * Turns the reason a settings file or database could not be opened into text for the operator.
 * settingsProblem gives the short English error line, while the other two functions give longer
 * advice in both languages. Problems common to both kinds of file share one text. Where there is
 * no particular advice, an empty BilingualText is returned, which StartupFailure replaces with its
 * general advice.
 */
#include "app/startup_advice.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Serves both a settings file in a newer format and a database with a newer schema, so the wording
// has to stay true for either.
BilingualText newerVersion()
{
    return {QStringLiteral("The file was written by a newer version of Tallow, and this version cannot use it "
                           "without losing what it holds. Tallow has not changed the file. Start the newer "
                           "version, or move the file away to start with a new one."),
            QStringLiteral("该文件由更新版本的 Tallow 写入, 当前版本无法在不丢失内容的情况下使用它。Tallow "
                           "没有修改该文件。请使用更新的版本, 或将文件移走以使用新文件。")};
}

// Also shared by settings and database. The text names the folder as well as the file, so it fits
// whichever of the two lacks write permission.
BilingualText readOnly()
{
    return {QStringLiteral("The file (or its folder) is read-only, so nothing could be saved. Tallow has not "
                           "changed it. Give your user write permission on it, then start Tallow again."),
            QStringLiteral("该文件 (或其所在文件夹) 为只读, 无法保存任何内容。Tallow 没有修改它。请为当前用户"
                           "开启写权限, 然后重新启动 Tallow。")};
}

} // namespace

QString StartupAdvice::settingsProblem(HiCache::LoadProblem problem, const QString &path)
{
    // The folder is cut from the path and shown with the platform's separators: for
    // "/home/op/tallow/store.dat" it is "/home/op/tallow".
    const QString dir = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    switch (problem) {
    case HiCache::LoadProblem::NoDirectory:
        return QStringLiteral("the directory %1 cannot be created").arg(dir);
    case HiCache::LoadProblem::CannotCreate:
        return QStringLiteral("the file cannot be created in %1").arg(dir);
    case HiCache::LoadProblem::Unreadable:
        return QStringLiteral("the file cannot be read");
    case HiCache::LoadProblem::ReadOnly:
        return QStringLiteral("the file is read-only");
    case HiCache::LoadProblem::NewerFormat:
        return QStringLiteral("the file was written by a newer version of Tallow");
    case HiCache::LoadProblem::NotSettings:
    // None ends at the same "damaged" line as NotSettings, so this function is to be asked only
    // after a load has failed.
    case HiCache::LoadProblem::None:
        break;
    }
    return QStringLiteral("the file is damaged or is not a settings file");
}

BilingualText StartupAdvice::forSettings(HiCache::LoadProblem problem)
{
    switch (problem) {
    case HiCache::LoadProblem::NewerFormat:
        return newerVersion();
    case HiCache::LoadProblem::ReadOnly:
        return readOnly();
    // The remaining problems, such as NoDirectory or Unreadable, get empty advice here; their
    // detail is carried by the line from settingsProblem.
    default:
        return {};
    }
}

BilingualText StartupAdvice::forDatabase(HiDbError::Kind kind)
{
    switch (kind) {
    case HiDbError::Kind::NewerSchema:
        return newerVersion();
    case HiDbError::Kind::ReadOnly:
        return readOnly();
    // This has its own text because the file is readable and the danger lies in its rows being
    // replaced; the way out is to move it, not to restore a copy.
    case HiDbError::Kind::ForeignTable:
        return {QStringLiteral("The database holds a table Tallow does not know, and using it would replace its "
                               "rows. Tallow has not changed the file. Move it away to start with an empty "
                               "database, then start Tallow again."),
                QStringLiteral("该数据库包含 Tallow 无法识别的数据表, 继续使用会覆盖其中的数据。Tallow 没有修改"
                               "该文件。请将其移走以使用空数据库, 然后重新启动 Tallow。")};
    case HiDbError::Kind::NotADatabase:
        return {QStringLiteral("The file is not a database Tallow can read (it may be damaged). Tallow has not "
                               "changed it. Restore a good copy, or move it away to start with an empty database, "
                               "then start Tallow again."),
                QStringLiteral("该文件不是 Tallow 可读取的数据库 (可能已损坏)。Tallow 没有修改它。请恢复完好的"
                               "副本, 或将其移走以使用空数据库, 然后重新启动 Tallow。")};
    // A general failure has no advice of its own and falls through to the empty result. With no
    // default label, a compiler that checks switches can point out a kind added later.
    case HiDbError::Kind::Failure:
        break;
    }
    return {};
}
