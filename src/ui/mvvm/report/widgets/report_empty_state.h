#pragma once

#include <QWidget>

class QLabel;
class TextWidget;

// What the desktop report shows before any miner is in the status table: the "nothing"
// picture (its dark variant in the dark theme) and "暂无数据", centred.
class ReportEmptyState final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 180;

    explicit ReportEmptyState(QWidget *parent = nullptr);

    QString pictureName() const { return m_pictureName; }
    TextWidget *text() const { return m_text; }

private:
    void applyTheme();

    QLabel *m_picture = nullptr;
    TextWidget *m_text = nullptr;
    QString m_pictureName;
};
