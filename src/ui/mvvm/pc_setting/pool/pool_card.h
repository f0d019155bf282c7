#pragma once

#include "model/pool_model.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QGridLayout;
class QToolButton;
class TextWidget;

// One stored pool on the pool page: its name in large type, the worker, the three pool
// addresses (cut with an ellipsis, in full as tooltip) and the password as a fixed run of
// bullets, so neither its characters nor its length show. At the right, on a strip in the
// primary colour, the edit and delete buttons.
class PoolCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 165;
    static constexpr int kStripWidth = 56;
    // What stands for any non-empty password.
    static inline const QString kPasswordMask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

    explicit PoolCard(const PoolModel &pool, QWidget *parent = nullptr);

    const PoolModel &pool() const { return m_pool; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    // The shown value of a line ("Worker: ", "Pool 1: ", ..., "Password: ").
    TextWidget *valueOf(const QString &label) const;

signals:
    void editRequested(const PoolModel &pool);
    void deleteRequested(const PoolModel &pool);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addLine(QGridLayout *grid, int row, const QString &label, const QString &value, bool withToolTip);
    void applyTheme();

    PoolModel m_pool;
    TextWidget *m_name = nullptr;
    QList<QPair<QString, TextWidget *>> m_values;
    QWidget *m_strip = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
};
