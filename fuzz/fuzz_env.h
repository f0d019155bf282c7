#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Set-up shared by the targets (call it from LLVMFuzzerInitialize).
//
// The parsers log every input they cannot read, and a fuzzer feeds them little else: the
// log would print a line per input and append it to the log file in the working directory,
// gigabytes in a long run. So console messages are dropped, and the process moves to a
// private scratch directory in which the log file's name is taken by a directory, so the
// append fails at once (the logger never fails its caller for that). Paths given to libFuzzer
// relative to the starting directory are made absolute first.
namespace FuzzEnv {

inline void silent(QtMsgType, const QMessageLogContext &, const QString &) {}

inline char *absolute(const char *path)
{
    return strdup(QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath().toLocal8Bit().constData());
}

inline void init(int *argc, char ***argv)
{
    qInstallMessageHandler(silent);
    static const char *const pathFlags[] = {"-artifact_prefix=",    "-exact_artifact_path=", "-dict=",
                                            "-merge_control_file=", "-features_dir=",        "-seed_inputs="};
    char **args = *argv;
    for (int i = 1; i < *argc; ++i) {
        if (args[i][0] != '-') {
            args[i] = absolute(args[i]); // a corpus directory or an input file
            continue;
        }
        for (const char *flag : pathFlags) {
            const size_t n = std::strlen(flag);
            if (std::strncmp(args[i], flag, n) != 0 || args[i][n] == '/' || args[i][n] == '\0')
                continue;
            const QByteArray path = QFileInfo(QString::fromLocal8Bit(args[i] + n)).absoluteFilePath().toLocal8Bit();
            // A prefix names a directory when it ends with '/'; keep that ending.
            const bool dir = args[i][std::strlen(args[i]) - 1] == '/';
            args[i] = strdup((QByteArray(flag) + path + (dir ? "/" : "")).constData());
        }
    }
    static QByteArray scratch = QDir::tempPath().toLocal8Bit() + "/tallow-fuzz-XXXXXX";
    if (!mkdtemp(scratch.data()) || chdir(scratch.constData()) != 0)
        return;
    QDir().mkdir(QStringLiteral("log_file1.txt"));
    std::atexit([] { QDir(QString::fromLocal8Bit(scratch)).removeRecursively(); });
}

} // namespace FuzzEnv
