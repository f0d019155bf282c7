#pragma once

#include "model/machine_log_model.h"

#include <QWidget>

class CheckBoxWidget;
class QMenu;
class QTimer;

// One miner of the compact home's card list: the IP address with a chevron, a divider and
// the hashrate, temperature and fan speed lines. Drawn by hand (one widget and its check
// box per card) so that a list of hundreds stays light.
//
// In selection mode a check box slides in at the left (setReveal) and the strip it sits in
// toggles it; a tap anywhere else asks for the miner's detail. A secondary click or a long
// press opens the menu of batch actions.
class MachineCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 146;
    static constexpr int kRadius = 12;
    static constexpr int kPadding = 16;
    static constexpr int kCheckStrip = 40; // the room the check box takes when fully in
    static constexpr int kLongPressMs = 500;

    explicit MachineCard(QWidget *parent = nullptr);

    void setRecord(const MachineLogModel &record);
    qint64 id() const { return m_id; }
    QString ip() const { return m_ip; }
    QString hashrateLine() const;
    QString temperatureLine() const;
    QString fanLine() const;

    CheckBoxWidget *checkBox() const { return m_check; }
    void setChecked(bool checked);
    bool isChecked() const;
    // 0: no check box (normal mode), 1: the check box fully in (selection mode).
    void setReveal(qreal reveal);
    qreal reveal() const { return m_reveal; }

    // Opens the action menu at a global position and returns it (it deletes itself once
    // closed); choosing an entry emits menuChosen.
    QMenu *openMenu(const QPoint &globalPos);

    QSize sizeHint() const override { return {320, kHeight}; }
    QSize minimumSizeHint() const override { return {200, kHeight}; }

signals:
    void tapped(qint64 id);
    void checkRequested(qint64 id, bool checked);
    void menuChosen(const QString &code, const QString &labelKey, const QString &ip);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCheckBox();
    int contentLeft() const;

    qint64 m_id = -1;
    QString m_ip;
    QString m_hashrate;
    QString m_temperature;
    QString m_fan;
    qreal m_reveal = 0;
    CheckBoxWidget *m_check = nullptr;
    QTimer *m_longPress = nullptr;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_pressHandled = false; // moved too far or the long press fired: no tap on release
};
