#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class PcSettingController;
class PoolCard;
class QScrollArea;
class QVBoxLayout;
class SettingPageHeader;
class TextWidget;

// The "Mining Pools" page: the header with the "新增" button, then one card per stored pool
// (shared by every place) in a scrolling list, or a short "no data" text while there is none.
class PoolSetting final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardSpacing = 10;

    explicit PoolSetting(PcSettingController *controller, QWidget *parent = nullptr);
    void rebuild(const QStringList &viewIds);

    SettingPageHeader *header() const { return m_header; }
    int cardCount() const { return int(m_cards.size()); }
    PoolCard *card(int index) const;
    // Shown while no pool is stored.
    TextWidget *emptyText() const { return m_empty; }

private:
    void _rebuildCards();

    PcSettingController *m_controller;
    SettingPageHeader *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    TextWidget *m_empty = nullptr;
    QList<PoolCard *> m_cards;
};
