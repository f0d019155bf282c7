#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

// A picture in a 240 x 240 box with corners rounded at radius 6. A network source is used
// only when it contains "http". While a picture loads the box shows the empty-data picture
// at size 36; when it cannot be loaded, a grey information icon of size 20.
class ImageWidget final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Asset, Network, File };
    enum class State { Loading, Ready, Failed };

    static constexpr int kBoxSize = 240;
    static constexpr int kRadius = 6;
    static constexpr int kPlaceholderSize = 36;
    static constexpr int kFailureIconSize = 20;

    explicit ImageWidget(const QString &source, Kind kind = Kind::Asset, QWidget *parent = nullptr);
    ~ImageWidget() override;

    void setSource(const QString &source, Kind kind);
    State state() const { return m_state; }

    QSize sizeHint() const override { return {kBoxSize, kBoxSize}; }

signals:
    void stateChanged(ImageWidget::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void finish(const QPixmap &pixmap);
    void onReplyFinished(QNetworkReply *reply);

    QString m_source;
    Kind m_kind;
    State m_state = State::Loading;
    QPixmap m_pixmap;
    QPointer<QNetworkReply> m_reply;
    QNetworkAccessManager *m_network = nullptr;
};
