#pragma once

#include <QWidget>

class AppBar;
class PcReportController;
class QLabel;
class QMovie;

// The desktop report route ("/pc_report"): the desktop layout has no report destination,
// so the page is a placeholder - an app bar reading "pc_report" and, centred, the animated
// "send_command" picture at 240 by 240 logical pixels.
class PcReportPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSize = 240;

    explicit PcReportPage(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    QMovie *movie() const { return m_movie; }
    PcReportController *controller() const { return m_controller; }

private:
    void rebuild(const QStringList &viewIds);

    PcReportController *m_controller = nullptr;
    AppBar *m_appBar = nullptr;
    QLabel *m_picture = nullptr;
    QMovie *m_movie = nullptr;
};
