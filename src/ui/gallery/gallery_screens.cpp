#include "gallery/gallery_screen.h"

#include "feedback/loading.h"
#include "feedback/loading_overlay.h"
#include "gallery/widget_showcase.h"
#include "i18n/tr.h"

// Adding a screen is one line: {"name", [] { return new MyPage; }}, with an optional
// prepare step that runs once the page is shown in its window.
const QList<GalleryScreen> &galleryScreens()
{
    static const QList<GalleryScreen> screens{
        {QStringLiteral("widgets"), [] { return new WidgetShowcase; }},
        {QStringLiteral("loading"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             Loading::configure(window);
             Loading::show();
         }},
        {QStringLiteral("loading_text"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             Loading::configure(window);
             Loading::show(0, Tr::t(QStringLiteral("指令正在执行中")));
         }},
        {QStringLiteral("toast_success"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             Loading::configure(window);
             Loading::success();
         }},
        {QStringLiteral("toast_error"), [] { return new WidgetShowcase; },
         [](QWidget *window) {
             Loading::configure(window);
             Loading::error(Tr::t(QStringLiteral("请重试")));
         }},
    };
    return screens;
}
