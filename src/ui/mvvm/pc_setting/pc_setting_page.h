#pragma once

#include <QWidget>

class EmptyPageFrame;

// The desktop settings page (destination "设置" of the navigation rail). This version
// shows its frame: the title and an empty panel.
class PcSettingPage final : public QWidget {
    Q_OBJECT
public:
    explicit PcSettingPage(QWidget *parent = nullptr);

    EmptyPageFrame *body() const { return m_body; }

private:
    EmptyPageFrame *m_body = nullptr;
};
