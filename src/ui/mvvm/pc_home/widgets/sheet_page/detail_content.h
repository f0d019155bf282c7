#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class DetailFieldLine;
class MachineLogDao;
class MinerTrendPanel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TextWidget;

// The body of the machine detail sheet (view "machine_detail_sheet_page"): every stored
// field of one status row, grouped (identity, performance, temperatures and fans, power,
// pools, network, other), one line each: the translated label, the value as people read it
// with its unit, cut with an ellipsis (a click shows it whole), and the field's own key,
// small and muted. An absent value reads "null". The button "Row" queries the miner afresh;
// a non-empty raw reply of that query is shown as selectable text instead of the list, with
// the button "Format" back to the list. A row that is no longer stored shows a message
// instead of the list.
class DetailContent final : public QWidget {
    Q_OBJECT
public:
    // Queries the miner of `row` and calls `done` with the raw status reply ("" when the
    // miner did not answer or the query failed). `done` may run later or at once.
    using DetailQuery =
        std::function<void(const MachineLogModel &row, std::function<void(const QString &rawReply)> done)>;
    // Reads the stored row with this id; nothing when there is none. May throw.
    using RowReader = std::function<std::optional<MachineLogModel>(qint64 id)>;

    static constexpr int kSideMargin = 20;
    static constexpr int kGroupSpacing = 14; // above each group title but the first
    static constexpr int kButtonMargin = 16;
    static constexpr int kSuccessMs = 1000;
    static constexpr int kDismissMs = 500;

    DetailContent(qint64 rowId, DetailQuery query, RowReader reader, QWidget *parent = nullptr);

    // Reads through the registered DbService's MachineLogDao (none registered: no row).
    static RowReader dbServiceReader();
    static RowReader daoReader(MachineLogDao *dao);

    // Reads the row again and rebuilds the list (the raw reply, if shown, stays).
    void reload();
    // "Row": queries the miner under the loading indicator; ignored while one runs.
    void requestLatest();
    // "Format": empties the raw reply and shows the list of the row read again.
    void showFields();

    qint64 rowId() const { return m_rowId; }
    const std::optional<MachineLogModel> &model() const { return m_model; }
    bool rowMissing() const { return !m_model.has_value(); }
    QString rawReply() const { return m_rawReply; }
    bool isQuerying() const { return m_querying; }
    // The field keys of the list in the order shown, and what a line shows.
    QStringList fieldNames() const;
    QString shownValue(const QString &fieldName) const;
    QString shownLabel(const QString &fieldName) const;
    DetailFieldLine *line(const QString &fieldName) const;
    // The titles of the groups, in order, in the current language.
    QStringList groupTitles() const;
    // What a line shows for a value: "null" when absent, else the readable value whole.
    static QString valueText(const QString &fieldName, const QVariant &value);
    // Opens the alert with the whole value of a field, as a click on it does.
    void showValue(const QString &fieldName);

    QPushButton *requestButton() const { return m_button; }
    // The miner's hashrate and temperature over time, above the fields.
    MinerTrendPanel *trendPanel() const { return m_trend; }
    QPlainTextEdit *rawView() const { return m_raw; }

signals:
    // The list or the raw reply replaced the other.
    void modeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _doInit();
    void _rebuildList();
    void _applyMode();
    void _onReply(const QString &reply);
    void _applyColors();
    void _retranslate();

    qint64 m_rowId;
    DetailQuery m_query;
    RowReader m_reader;
    std::optional<MachineLogModel> m_model;
    QList<std::pair<QString, QVariant>> m_machineMap;
    QString m_rawReply;
    bool m_querying = false;

    QStackedLayout *m_stack = nullptr;
    QScrollArea *m_listArea = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<DetailFieldLine *> m_lines;                  // in the order shown
    QList<std::pair<int, TextWidget *>> m_groupTitles; // group, title
    QPlainTextEdit *m_raw = nullptr;
    TextWidget *m_missing = nullptr;
    QPushButton *m_button = nullptr;
    MinerTrendPanel *m_trend = nullptr;
};
