/*
 * Draws a dashed box that shows either an upload button or a file name, and reports what the user
 * does through signals. A click or a drop does not change the page: that happens only when
 * setFileName() is called. The drag handlers share singleLocalFile() as their test, and
 * _setDragging() keeps the drag flag and the fade effect in step.
 */
#include "mvvm/operations/sheet/upgrade_drop_area.h"

#include "i18n/tr.h"
#include "mvvm/operations/sheet/upgrade_response_list.h"
#include "style/icons.h"
#include "style/theme.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

namespace {

constexpr int kFileNamePixelSize = 15;
constexpr int kNameToClearSpace = 20;
constexpr int kCornerRadius = 8;

} // namespace

UpgradeDropArea::UpgradeDropArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("upgrade_upload_button"));
    setAcceptDrops(true);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The effect covers the child widgets too, so the button or the file name fades together with
    // the border. It stays disabled outside a drag, and the widget then paints without it.
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(1.0);
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(12, 8, 12, 8);

    auto *buttonPage = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(buttonPage);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_upload = new QPushButton(buttonPage);
    m_upload->setObjectName(QStringLiteral("upgrade_upload"));
    m_upload->setCursor(Qt::PointingHandCursor);
    Tr::bindText(m_upload, QStringLiteral("上传或拖拽"));
    connect(m_upload, &QPushButton::clicked, this, &UpgradeDropArea::uploadRequested);
    buttonRow->addWidget(m_upload, 0, Qt::AlignCenter);
    // Added first, so this is page 0 and the file panel below is page 1; setFileName() selects
    // them by these numbers.
    m_stack->addWidget(buttonPage);

    m_filePanel = new QWidget(this);
    auto *fileRow = new QHBoxLayout(m_filePanel);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(0);
    // Together with the equal stretch at the end, this centres the name and the clear button as
    // one group.
    fileRow->addStretch(1);
    m_fileName = new QLabel(m_filePanel);
    m_fileName->setObjectName(QStringLiteral("upgrade_file_name"));
    // A file name is whatever the file system allows: never markup.
    m_fileName->setTextFormat(Qt::PlainText);
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileName->setWordWrap(true);
    QFont nameFont = m_fileName->font();
    nameFont.setPixelSize(kFileNamePixelSize);
    nameFont.setWeight(QFont::Medium);
    m_fileName->setFont(nameFont);
    fileRow->addWidget(m_fileName, 0, Qt::AlignVCenter);
    fileRow->addSpacing(kNameToClearSpace);
    m_clear = new QToolButton(m_filePanel);
    m_clear->setObjectName(QStringLiteral("upgrade_remove_file"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIconSize(QSize(24, 24));
    Tr::bindToolTip(m_clear, QStringLiteral("移除文件"));
    // The button shows only an icon, so a screen reader needs this name; the binding sets it again
    // in a new language.
    Tr::bind(m_clear, [this] { m_clear->setAccessibleName(Tr::t(QStringLiteral("移除文件"))); });
    connect(m_clear, &QToolButton::clicked, this, &UpgradeDropArea::removeRequested);
    fileRow->addWidget(m_clear, 0, Qt::AlignVCenter);
    fileRow->addStretch(1);
    m_stack->addWidget(m_filePanel);

    connect(Theme::instance(), &Theme::changed, this, &UpgradeDropArea::_applyColors);
    _applyColors();
}

void UpgradeDropArea::setFileName(const QString &name)
{
    m_fileName->setText(name);
    m_stack->setCurrentIndex(name.isEmpty() ? 0 : 1);
}

// Gives a path only for exactly one URL with a local file scheme. Two files, a web link, plain
// text or null data all give an empty text. Only the URL is examined, not the file system.
QString UpgradeDropArea::singleLocalFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

void UpgradeDropArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dash lengths count in pen widths: with a 1.5 pen, {6, 4} draws 9 pixels and skips 6. Half
    // the pen, 0.75, lies outside the path, so the inset of 1 below keeps the line within the
    // widget.
    QPen pen(UpgradeResponseList::accentColor(), 1.5, Qt::DashLine);
    pen.setDashPattern({6, 4});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
}

// Accepting here is what lets the move, leave and drop events follow. A refused drag never sets
// the drag state, so there is nothing to undo.
void UpgradeDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (singleLocalFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    _setDragging(true);
}

void UpgradeDropArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (singleLocalFile(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void UpgradeDropArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    _setDragging(false);
    event->accept();
}

// A drop ends the drag without a leave event, so the drag state is cleared here first, on the
// refused path too. For "/tmp/a.kfw" the signal carries that path and the name "a.kfw".
void UpgradeDropArea::dropEvent(QDropEvent *event)
{
    _setDragging(false);
    const QString path = singleLocalFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(path, QFileInfo(path).fileName());
}

// Returns early when nothing changes, so repeated calls cause no repaint.
void UpgradeDropArea::_setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    m_fade->setOpacity(dragging ? kDraggingOpacity : 1.0);
    m_fade->setEnabled(dragging);
    update();
}

// The icon is made in a fixed colour and must be created again for a new theme. The border reads
// its colour while painting, so update() is enough for it.
void UpgradeDropArea::_applyColors()
{
    const AppColorScheme &scheme = Theme::instance()->scheme();
    m_clear->setIcon(Icons::icon(QString::fromLatin1(Icons::kClear), scheme.onSurface));
    update();
}
