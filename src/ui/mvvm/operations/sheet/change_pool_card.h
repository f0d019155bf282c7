#pragma once

#include "model/pool_model.h"

#include <QList>
#include <QPair>
#include <QWidget>

class TextWidget;

// One pool configuration in the pool change sheet: its name, then the worker, the three pool
// addresses and the password (as a fixed run of bullets, so neither its characters nor its
// length show). A tap chooses it; the chosen card has a border in the theme's secondary
// colour. Space or Enter chooses a focused card too.
class ChangePoolCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 10;
    static constexpr double kSelectedBorder = 1.5;
    static constexpr double kBorder = 0.2;
    static constexpr int kNamePixelSize = 20;
    static constexpr int kLinePixelSize = 15;
    static inline const QString kPasswordMask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

    explicit ChangePoolCard(const PoolModel &pool, QWidget *parent = nullptr);

    const PoolModel &pool() const { return m_pool; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The shown value of a line ("Worker: ", "Pool 1: ", ..., "Password: "), nullptr if none.
    TextWidget *valueOf(const QString &label) const;
    TextWidget *nameText() const { return m_name; }

signals:
    void tapped(const PoolModel &pool);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PoolModel m_pool;
    TextWidget *m_name = nullptr;
    QList<QPair<QString, TextWidget *>> m_values;
    bool m_selected = false;
};
