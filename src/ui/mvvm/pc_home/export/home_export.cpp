/*
 * Writes lists of records to a CSV file the operator chooses. Each entry point wraps its data in a
 * reader and hands it to _export, which asks for the path first and reads only once there is one,
 * so a cancelled dialog costs no query. _write then starts the pool task and _done reports its
 * result. m_writing is true from the start of that task until its watcher has finished, and
 * requests made meanwhile are dropped. finished is emitted once reading or writing has ended, but
 * not for a dropped or cancelled request.
 */
#include "mvvm/pc_home/export/home_export.h"

#include "engine/farm_session.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"
#include "mvvm/pc_home/export/home_csv_records.h"
#include "mvvm/pc_home/pc_home_controller.h"
#include "service/place_service.h"
#include "utils/csv_writer.h"
#include "utils/logger.h"
#include "widget/snack_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// Runs on a pool thread: the whole document, then one atomic replace of the file. Returns
// the error text, empty on success.
QString writeDocument(const QString &path, const QList<QStringList> &records)
{
    const QByteArray bytes = CsvWriter::document(records, true);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write counts as a failure too. The error text is copied first because
    // cancelWriting() replaces it with its own message.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // QSaveFile has written to a temporary file so far; until this rename succeeds, a file already
    // at the path keeps its old content.
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

HomeExport::HomeExport(PcHomeController *controller, QWidget *host)
    : QObject(host), m_controller(controller), m_host(host)
{
}

QString HomeExport::suggestedFileName(const QString &farmName, const QDate &date)
{
    // Characters that some file system refuses, and control characters, become "_".
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f\x7f])"));
    // The order matters: unsafe characters are replaced before trimming, and leading dots go last
    // because they would make a hidden file on Unix. " ../A:B " becomes " .._A_B ", then ".._A_B",
    // then "_A_B".
    QString farm = farmName;
    farm.replace(unsafe, QStringLiteral("_"));
    farm = farm.trimmed();
    while (farm.startsWith(QLatin1Char('.')))
        farm.remove(0, 1);
    // A file name has at most 255 bytes on the common file systems, and a dialog offering a
    // longer one saves nothing: a long farm name is cut, never inside a character.
    if (farm.toUtf8().size() > kMaxFarmBytes) {
        // Walks whole characters and adds up their UTF-8 width. Fifty Chinese characters of 3
        // bytes make 150 bytes: forty of them fill the 120 exactly, the next would make 123, so
        // end stays at 40.
        qsizetype bytes = 0;
        qsizetype end = 0;
        while (end < farm.size()) {
            const char16_t c = farm.at(end).unicode();
            // A surrogate pair is one character of two UTF-16 units and four UTF-8 bytes, so both
            // units are kept or dropped together.
            const bool pair = QChar::isHighSurrogate(c) && end + 1 < farm.size() && farm.at(end + 1).isLowSurrogate();
            const qsizetype units = pair ? 2 : 1;
            const qsizetype width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            if (bytes + width > kMaxFarmBytes)
                break;
            bytes += width;
            end += units;
        }
        // The cut can leave a space at the end; trimming only shortens the name, so the limit
        // still holds.
        farm = farm.left(end).trimmed();
    }
    // Reached without a current farm, or with a name made only of spaces or dots.
    if (farm.isEmpty())
        farm = QStringLiteral("Tallow");
    return farm + QLatin1Char('-') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

void HomeExport::exportTable(const QString &searchText)
{
    if (!m_controller)
        return;
    Logger::log(QStringLiteral("导出表格, 搜索内容: ") + searchText);
    // The reader does not test this pointer itself: _export checks m_controller after the dialog
    // and just before it calls the reader. The columns are read at that later moment, while the
    // filter is fixed here.
    QPointer<PcHomeController> controller = m_controller;
    // What the table shows: the abnormal filter as it stood when the export was asked for.
    const bool abnormalOnly = controller->abnormalOnly();
    _export([controller, searchText, abnormalOnly] {
        return HomeCsvRecords::table(controller->machineLogDao(), searchText, controller->customColumns(),
                                     abnormalOnly);
    });
}

void HomeExport::exportFailures(const QStringList &ips)
{
    if (!m_controller)
        return;
    Logger::log(QStringLiteral("导出失败列表: ") + ips.join(QLatin1Char(',')));
    QPointer<PcHomeController> controller = m_controller;
    _export([controller, ips] {
        return HomeCsvRecords::failures(controller->machineLogDao(), ips, controller->customColumns());
    });
}

void HomeExport::exportRecords(const QList<QStringList> &records)
{
    // The first record is the header, so a header with 20 lines is logged as 20 rows.
    Logger::log(QStringLiteral("导出列表, 行数: ") + QString::number(records.size() - 1));
    _export([records] { return records; });
}

void HomeExport::_export(const Reader &read)
{
    if (m_writing) {
        Logger::log(QStringLiteral("上一次导出尚未完成, 忽略本次导出"));
        return;
    }
    const QString path = _askPath();
    // The controller is checked again because it may have gone while the dialog was open, and the
    // readers use it.
    if (path.isEmpty() || !m_controller)
        return;
    QList<QStringList> records;
    // A failed read ends here with zero rows. m_writing has not been set yet, so the next export
    // can start at once.
    try {
        records = read();
    } catch (const std::exception &e) {
        Logger::log(QStringLiteral("导出读取数据失败 - ") + QString::fromUtf8(e.what()));
        Dialogs::alert(Tr::t(QStringLiteral("导出失败")), Tr::t(QStringLiteral("导出读取数据失败")));
        emit finished(false, path, 0);
        return;
    }
    _write(path, std::move(records));
}

QString HomeExport::_askPath()
{
    QString directory = m_lastDirectory;
    // The remembered directory may have been removed since; the documents folder and then the home
    // folder stand in for it.
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        directory = QDir::homePath();
    const PlaceService *places = m_controller ? m_controller->session()->placeService() : nullptr;
    const QString farm = places ? places->currentPlaceName() : QString();
    const QString offered = QDir(directory).filePath(suggestedFileName(farm, QDate::currentDate()));
    const std::optional<QString> chosen = Dialogs::saveFileName(
        Tr::t(QStringLiteral("导出CSV")), offered, Tr::t(QStringLiteral("CSV文件")) + QStringLiteral(" (*.csv)"));
    if (!chosen || chosen->trimmed().isEmpty())
        return {};
    QString path = *chosen;
    // "report" becomes "report.csv", while a name with any suffix, such as "report.txt", is kept
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    // Remembered before anything is written, so a failed export also offers this directory next
    // time.
    m_lastDirectory = QFileInfo(path).absolutePath();
    return path;
}

void HomeExport::_write(const QString &path, QList<QStringList> records)
{
    m_writing = true;
    // Counted without the header, and before the records are moved into the task below.
    const int rows = int(records.size()) - 1;
    auto *watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture(), so that a task which ends quickly is not missed. The flag is
    // cleared before _done, because a slot on finished may ask for the next export straight away.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path, rows] {
        watcher->deleteLater();
        m_writing = false;
        _done(path, rows, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(writeDocument, path, std::move(records)));
}

void HomeExport::_done(const QString &path, int rows, const QString &error)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!error.isEmpty()) {
        Logger::log(QStringLiteral("导出CSV失败: ") + shown + QStringLiteral(" - ") + error);
        Dialogs::alert(Tr::t(QStringLiteral("导出失败")),
                       Tr::t(QStringLiteral("无法写入导出文件"),
                             {{QStringLiteral("path"), shown}, {QStringLiteral("error"), error}}));
        emit finished(false, path, rows);
        return;
    }
    Logger::log(QStringLiteral("导出CSV完成: ") + shown + QStringLiteral(", 行数: ") + QString::number(rows));
    // The window may have closed during the write; the signal below is emitted even so.
    if (m_host)
        SnackBar::showMessage(
            m_host, Tr::t(QStringLiteral("导出完成"),
                          {{QStringLiteral("count"), QString::number(rows)}, {QStringLiteral("path"), shown}}));
    emit finished(true, path, rows);
}
