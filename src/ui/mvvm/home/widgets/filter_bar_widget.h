#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class FlowLayout;
class ToggleChip;

// The compact home's column filter: one chip per optional table column, in the given key
// order, labelled with the translated key and on while the column shows. The chips wrap onto
// as many lines as the width needs, so none is cut off in a narrow window.
class FilterBarWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChipHeight = 40;

    // `labelKey` gives the translation key of a column key's chip.
    FilterBarWidget(const QStringList &keys, const std::function<QString(const QString &)> &labelKey,
                    QWidget *parent = nullptr);

    const QList<ToggleChip *> &chips() const { return m_chips; }
    ToggleChip *chip(const QString &key) const;
    QStringList keys() const { return m_keys; }
    // Sets the chips from the column flags (no signal).
    void sync(const std::function<bool(const QString &)> &isShown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void columnToggled(const QString &key, bool shown);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_keys;
    QList<ToggleChip *> m_chips;
    FlowLayout *m_flow = nullptr;
};
