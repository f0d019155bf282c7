/*
 * Maps each scan problem to the translation keys of its alert, one function for the title and one
 * for the message; neither keeps state.
 */
#include "engine/scan_problem.h"

namespace ScanProblems {

QString titleKey(ScanProblem problem)
{
    return problem == ScanProblem::NoAddresses ? QStringLiteral("无IP数据") : QStringLiteral("注意");
}

QString messageKey(ScanProblem problem)
{
    // Without a default branch, a compiler with switch warnings can point out an enumerator that
    // has no message.
    switch (problem) {
    case ScanProblem::ProfileBusy:
        return QStringLiteral("另一个程序正在扫描此配置, 请等它结束后再扫描");
    case ScanProblem::NoSegments:
        return QStringLiteral("无IP Segment数据");
    case ScanProblem::NoAddresses:
        // The title already says it all here.
        return QString();
    case ScanProblem::StartFailed:
        return QStringLiteral("扫描启动失败");
    case ScanProblem::DiskProblem:
        return QStringLiteral("磁盘已满或数据库无法写入, 扫描已停止。已保存的数据保留, 请释放磁盘空间后重新扫描");
    case ScanProblem::UnsavedRows:
        return QStringLiteral("部分扫描结果未能保存, 详情见日志");
    }
    return QString();
}

} // namespace ScanProblems
