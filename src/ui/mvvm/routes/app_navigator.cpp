/*
 * Keeps the open pages as a stack of routes with guarded pointers and animates the page that comes
 * or goes. toNamed, offAllNamed and back first bring a running slide to its end, so its clean-up
 * works on the stack it was started for. The stack changes at once and the animation only follows,
 * so the current route is already the new one while pages still move.
 */
#include "mvvm/routes/app_navigator.h"

#include "mvvm/routes/app_pages.h"
#include "utils/logger.h"
#include "widget/app_bar.h"

#include <QEasingCurve>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace {

// Becomes null by itself when the navigator is destroyed.
QPointer<AppNavigator> g_instance;

} // namespace

AppNavigator::AppNavigator(QWidget *parent) : QWidget(parent)
{
    g_instance = this;
}

AppNavigator::~AppNavigator() = default;

AppNavigator *AppNavigator::instance()
{
    return g_instance.data();
}

// Runs the binding before the page is constructed, so what it registers is there for the page's
// constructor. The binding object lives only for that statement. The page is neither shown nor put
// on the stack here; its filled background hides the page below during a slide.
QWidget *AppNavigator::makePage(const QString &route)
{
    const AppPage *entry = AppPages::find(route);
    if (!entry) {
        Logger::log(QStringLiteral("路由不存在: ") + route);
        return nullptr;
    }
    if (entry->binding)
        entry->binding()->dependencies();
    QWidget *page = entry->page();
    page->setParent(this);
    page->setGeometry(rect());
    page->setAutoFillBackground(true);
    return page;
}

QWidget *AppNavigator::toNamed(const QString &route)
{
    finishRunningTransition();
    QWidget *page = makePage(route);
    if (!page)
        return nullptr;
    // A page opened on top of another gets its way back.
    if (auto *bar = page->findChild<AppBar *>()) {
        bar->setBackVisible(true);
        connect(bar, &AppBar::backRequested, this, &AppNavigator::back);
    }
    m_stack.append({route, page});
    page->show();
    page->raise();
    slide(page, width(), 0, false);
    emit routeChanged(route);
    return page;
}

QWidget *AppNavigator::offAllNamed(const QString &route)
{
    finishRunningTransition();
    // Checked before anything is deleted, so an unknown route leaves the open pages untouched.
    const AppPage *entry = AppPages::find(route);
    if (!entry) {
        Logger::log(QStringLiteral("路由不存在: ") + route);
        return nullptr;
    }
    while (!m_stack.isEmpty())
        delete m_stack.takeLast().page.data();
    QWidget *page = makePage(route);
    m_stack.append({route, page});
    page->show();
    emit routeChanged(route);
    return page;
}

bool AppNavigator::back()
{
    finishRunningTransition();
    if (m_stack.size() < 2)
        return false;
    // The entry leaves the stack now, but the page lives until its slide ends. The page below was
    // hidden after an earlier slide and must be shown first, or nothing would appear behind the
    // moving one.
    const Entry top = m_stack.takeLast();
    if (QWidget *below = m_stack.last().page)
        below->show();
    if (top.page)
        slide(top.page, top.page->x(), width(), true);
    emit routeChanged(m_stack.last().route);
    return true;
}

QString AppNavigator::currentRoute() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().route;
}

QWidget *AppNavigator::currentPage() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().page.data();
}

void AppNavigator::slide(QWidget *page, int fromX, int toX, bool destroyAtEnd)
{
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kTransitionMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(fromX);
    animation->setEndValue(toX);
    QPointer<QWidget> target = page;
    page->move(fromX, 0);
    connect(animation, &QVariantAnimation::valueChanged, page, [target](const QVariant &x) {
        if (target)
            target->move(x.toInt(), 0);
    });
    // After a slide in, this hides the pages the new one covers. After a slide out, the closed
    // page is no longer on the stack and is deleted here.
    connect(animation, &QVariantAnimation::finished, this, [this, target, destroyAtEnd] {
        if (target && destroyAtEnd)
            delete target.data();
        // Pages under the top one need not paint.
        for (int i = 0; i + 1 < m_stack.size(); ++i) {
            if (m_stack.at(i).page)
                m_stack.at(i).page->hide();
        }
    });
    m_transition = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Jumping to the full duration stops the animation and emits finished during the call, so pages
// are deleted or hidden before the caller goes on. The state is tested because a stopped animation
// is deleted later and the pointer may still be set.
void AppNavigator::finishRunningTransition()
{
    if (m_transition && m_transition->state() == QAbstractAnimation::Running)
        m_transition->setCurrentTime(m_transition->duration());
}

void AppNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Hidden pages are resized too, so they fit when back shows them. Only the size changes, which
    // leaves the position of a sliding page to its animation.
    for (const Entry &entry : std::as_const(m_stack)) {
        if (entry.page)
            entry.page->resize(event->size());
    }
}
