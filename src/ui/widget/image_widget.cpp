/*
 * Loads a picture from an asset, a file or the network and paints it, or a substitute while
 * loading or after a failure, in a rounded box. The constructor and setSource() queue load() on
 * the event loop, and load() leads to finish(), directly or through onReplyFinished(). finish()
 * sets pixmap and state together and is the one place that emits stateChanged(), so a return to
 * Loading is not announced.
 */
#include "widget/image_widget.h"

#include "style/assets.h"
#include "style/icons.h"

#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

ImageWidget::ImageWidget(const QString &source, Kind kind, QWidget *parent)
    : QWidget(parent), m_source(source), m_kind(kind)
{
    setFixedSize(kBoxSize, kBoxSize);
    // Loading starts on the next turn so that the owner sees the "loading" state first.
    QTimer::singleShot(0, this, &ImageWidget::load);
}

ImageWidget::~ImageWidget()
{
    // abort() emits finished(), so it is called in the destructor body, while the members that
    // onReplyFinished() writes still exist.
    if (m_reply)
        m_reply->abort();
}

void ImageWidget::setSource(const QString &source, Kind kind)
{
    // abort() emits finished() within the call, so the old reply passes through finish() as Failed
    // first. The new source and the Loading state are therefore set after it; set earlier, the
    // state would be overwritten.
    if (m_reply)
        m_reply->abort();
    m_source = source;
    m_kind = kind;
    m_pixmap = {};
    m_state = State::Loading;
    update();
    QTimer::singleShot(0, this, &ImageWidget::load);
}

void ImageWidget::load()
{
    if (m_kind == Kind::Network) {
        if (!m_source.contains(QLatin1String("http"))) {
            finish({});
            return;
        }
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        m_reply = m_network->get(QNetworkRequest(QUrl(m_source)));
        // The lambda captures the reply itself, since m_reply may point to a newer one by then.
        connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data()] { onReplyFinished(reply); });
        return;
    }
    const QString path = m_kind == Kind::Asset ? Assets::resolve(m_source) : m_source;
    QImageReader reader(path);
    finish(QPixmap::fromImageReader(&reader));
}

void ImageWidget::onReplyFinished(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the reply can still be read below; m_reply turns null
    // by itself afterwards.
    reply->deleteLater();
    QPixmap pixmap;
    if (reply->error() == QNetworkReply::NoError)
        pixmap.loadFromData(reply->readAll());
    finish(pixmap);
}

void ImageWidget::finish(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    // A failed request, a missing file and undecodable data all arrive as a null pixmap.
    m_state = pixmap.isNull() ? State::Failed : State::Ready;
    update();
    emit stateChanged(m_state);
}

void ImageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);

    const QRectF box(rect());
    switch (m_state) {
    case State::Ready: {
        QSizeF fitted = m_pixmap.deviceIndependentSize();
        // A 480 x 240 picture becomes 240 x 120 and starts 60 down; smaller pictures are enlarged.
        fitted.scale(box.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_pixmap,
                           QRectF(m_pixmap.rect()));
        break;
    }
    case State::Loading: {
        const QPixmap placeholder(Assets::path(QString::fromLatin1(Assets::kEmptyData)));
        if (!placeholder.isNull()) {
            QSizeF fitted = placeholder.size();
            fitted.scale(kPlaceholderSize, kPlaceholderSize, Qt::KeepAspectRatio);
            const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawPixmap(target, placeholder, QRectF(placeholder.rect()));
        }
        break;
    }
    case State::Failed: {
        const QPixmap icon =
            Icons::pixmap(QString::fromLatin1(Icons::kInfo), kFailureIconSize, QColor(Qt::gray), devicePixelRatioF());
        painter.drawPixmap(box.center() - QPointF(kFailureIconSize / 2.0, kFailureIconSize / 2.0), icon);
        break;
    }
    }
}
