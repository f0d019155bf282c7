#pragma once

#include <QWidget>

class EmptyPageFrame;

// The desktop home page (destination "主页" of the navigation rail). This version shows
// its frame: the title and an empty panel.
class PcHomePage final : public QWidget {
    Q_OBJECT
public:
    explicit PcHomePage(QWidget *parent = nullptr);

    EmptyPageFrame *body() const { return m_body; }

private:
    EmptyPageFrame *m_body = nullptr;
};
