#pragma once

#include <QStringList>
#include <QWidget>

class UpgradeOperation;
class QPushButton;
class QScrollArea;
class TextWidget;
class UpgradeDropArea;
class UpgradeResponseList;
class UpgradeSendToBox;

// The body of the upgrade sheet, from top to bottom: the description, the upload area, the
// read-only list of target addresses with the button "升级" under it at the right, and the
// per-miner states of the run. Everything it shows is the operation's state; it rebuilds
// the parts named by the operation's refresh.
class UpgradeWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 565; // with the sheet's margins, a body 600 high

    explicit UpgradeWidget(UpgradeOperation *operation, QWidget *parent = nullptr);

    void rebuild(const QStringList &viewIds);

    UpgradeDropArea *dropArea() const { return m_dropArea; }
    UpgradeSendToBox *sendTo() const { return m_sendTo; }
    QPushButton *upgradeButton() const { return m_upgrade; }
    UpgradeResponseList *responseList() const { return m_response; }

private:
    UpgradeOperation *m_operation;
    TextWidget *m_description = nullptr;
    UpgradeDropArea *m_dropArea = nullptr;
    UpgradeSendToBox *m_sendTo = nullptr;
    QPushButton *m_upgrade = nullptr;
    QScrollArea *m_responseScroll = nullptr;
    UpgradeResponseList *m_response = nullptr;
};
