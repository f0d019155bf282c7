#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTextEdit>

// The replies of the send command sheet: one block per miner, its IP (15 px, weight 500) and
// under it the text shown for its result, both in the theme's tertiary colour, 10 logical
// pixels between blocks. Everything can be selected and copied, across blocks too.
//
// The texts come from the miners, so they go in as plain characters only: markup shows as
// typed and nothing becomes a link. The list is as tall as its text; the sheet scrolls it.
class CommandResultList final : public QTextEdit {
    Q_OBJECT
public:
    using Entry = QPair<QString, QString>; // IP, shown text

    static constexpr int kEntrySpacing = 10;
    static constexpr int kIpPixelSize = 15;

    explicit CommandResultList(QWidget *parent = nullptr);

    // Rebuilt only when the entries differ, so a selection survives an unrelated refresh.
    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void _render();
    void _fitHeight();

    QList<Entry> m_entries;
};
