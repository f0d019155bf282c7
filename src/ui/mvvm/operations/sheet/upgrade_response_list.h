#pragma once

#include "model/kv.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class TextWidget;

// The per-miner states of an upgrade run under the heading "响应 : ": one block per miner,
// its IP in the primary colour and under it the state, a failure in the error colour.
// Replies come from the miners and are shown as plain, selectable text. A new list updates
// the blocks in place, so a large run's frequent updates cost no rebuild.
class UpgradeResponseList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPixelSize = 15;
    static constexpr int kHeadingGap = 20;
    static constexpr int kBlockGap = 10;
    // Set on a state's label: true when the miner's upgrade failed (shown in the error colour).
    static constexpr const char *kFailureProperty = "upgradeFailed";

    explicit UpgradeResponseList(QWidget *parent = nullptr);

    void setEntries(const QList<KeyValueModel> &entries);
    int blockCount() const { return int(m_blocks.size()); }
    QLabel *ipLabel(int block) const { return m_blocks.at(block).ip; }
    QLabel *valueLabel(int block) const { return m_blocks.at(block).value; }

    // The text shown for a state: the result markers in the current language, anything
    // else (a miner's reply, "Upgrading now...") as it came.
    static QString shownValue(const QString &value);
    // No reply, or a miner that refused its firmware.
    static bool isFailure(const QString &value);
    // The theme's primary colour as the sheet draws text and lines in it.
    static QColor accentColor();

private:
    struct Block {
        QWidget *widget = nullptr;
        QLabel *ip = nullptr;
        QLabel *value = nullptr;
    };
    Block _makeBlock();
    static void _colorIp(QLabel *label);
    static void _showValue(QLabel *label, const QString &value);
    void _applyColors();
    void _retranslate();

    TextWidget *m_heading = nullptr;
    QVBoxLayout *m_blocksLayout = nullptr;
    QList<Block> m_blocks;
    QList<KeyValueModel> m_entries;
};
