/*
 * Draws a confirmation and a failure notice as child widgets of the window, so that grabbing the
 * window includes them. Both go through showBox(), which puts a title bar and an embedded
 * QMessageBox into a frame; the box is never executed, so nothing blocks and no answer is read.
 */
#include "gallery/gallery_links.h"

#include "i18n/tr.h"
#include "style/theme.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAddress = QStringLiteral("http://127.107.0.1/support");

// A message box set up as the application's own (plain text, "确定" and "取消"), drawn inside
// the window at its centre in a frame with the title bar a desktop would give it.
void showBox(QWidget *window, const QString &title, const QString &message, bool confirm)
{
    const AppColorScheme &s = Theme::instance()->scheme();
    auto *frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("gallery_link_frame"));
    // The object names in the selectors keep these rules off the message box's own labels and
    // frames.
    frame->setStyleSheet(
        QStringLiteral("QFrame#gallery_link_frame { background-color: %1; border: 1px solid %2; }"
                       "QLabel#gallery_link_title { background-color: %3; color: %4; padding: 8px 12px;"
                       " font-weight: 600; }")
            .arg(s.surface.name(), s.outline.name(), s.surfaceVariant.name(), s.onSurface.name()));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *caption = new QLabel(title);
    caption->setObjectName(QStringLiteral("gallery_link_title"));
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);

    auto *box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton);
    // Turns the dialog into a plain child widget; as a window of its own it would be missing from
    // the grab.
    box->setWindowFlags(Qt::Widget);
    box->setTextFormat(Qt::PlainText);
    box->setStyleSheet(QStringLiteral("QLabel { min-width: 380px; }"));
    if (confirm)
        box->addButton(Tr::t(QStringLiteral("取消")), QMessageBox::RejectRole);
    box->addButton(Tr::t(QStringLiteral("确定")), QMessageBox::AcceptRole);
    layout->addWidget(box);

    // Sized before it is moved, as centring needs the final size: a frame 500 wide in a window of
    // 1400 starts at 450.
    frame->adjustSize();
    frame->move((window->width() - frame->width()) / 2, (window->height() - frame->height()) / 2);
    // A child added to a window that is already visible stays hidden until it is shown.
    frame->show();
    frame->raise();
}

} // namespace

void GalleryLinks::showConfirmation(QWidget *window)
{
    showBox(window, Tr::t(QStringLiteral("确认")),
            Tr::t(QStringLiteral("在浏览器中打开地址"), {{QStringLiteral("url"), kAddress}}), true);
}

void GalleryLinks::showFailure(QWidget *window)
{
    showBox(window, Tr::t(QStringLiteral("错误")),
            Tr::t(QStringLiteral("浏览器无法打开地址"), {{QStringLiteral("url"), kAddress}}), false);
}
