/*
 * Looks up texts by key through Qt's installed translators and keeps widgets in step with the
 * language. The bindX helpers wrap a setter in a lambda and hand it to bind(), which runs it once
 * and then leaves it with a LanguageWatcher that repeats it on LanguageChange.
 */
#include "i18n/tr.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char *kContext = "Tallow";

// Runs a callback on each LanguageChange seen by the object it filters; lives as a child
// of the owner, so it goes away with it.
class LanguageWatcher final : public QObject {
public:
    LanguageWatcher(QObject *owner, std::function<void()> callback) : QObject(owner), m_callback(std::move(callback))
    {
        m_watched = owner->isWidgetType() ? owner : QCoreApplication::instance();
        if (m_watched)
            m_watched->installEventFilter(this);
    }
    ~LanguageWatcher() override
    {
        // The QPointer is already null if the watched object is being destroyed, so the filter is
        // removed only from a living one.
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::LanguageChange)
            m_callback();
        // Returning false passes the event on, so the widget still handles its own LanguageChange.
        return false;
    }

private:
    std::function<void()> m_callback;
    QPointer<QObject> m_watched;
};

} // namespace

QString Tr::t(const QString &key)
{
    return QCoreApplication::translate(kContext, key.toUtf8().constData());
}

QString Tr::t(const QString &key, const Params &params)
{
    return fill(t(key), params);
}

QString Tr::fill(QString text, const Params &params)
{
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : names)
        text.replace(QLatin1Char('@') + name, params.value(name));
    return text;
}

void Tr::bind(QObject *owner, std::function<void()> retranslate)
{
    if (!owner || !retranslate)
        return;
    // Must run before the move below, which leaves this std::function in an unspecified state.
    retranslate();
    new LanguageWatcher(owner, std::move(retranslate));
}

void Tr::bindText(QLabel *label, const QString &key, const Params &params)
{
    // The captured pointer stays valid while the watcher lives, since the watcher is a child of
    // the label.
    bind(label, [label, key, params] { label->setText(t(key, params)); });
}

void Tr::bindText(QAbstractButton *button, const QString &key, const Params &params)
{
    bind(button, [button, key, params] { button->setText(t(key, params)); });
}

void Tr::bindPlaceholder(QLineEdit *edit, const QString &key)
{
    bind(edit, [edit, key] { edit->setPlaceholderText(t(key)); });
}

void Tr::bindToolTip(QWidget *widget, const QString &key)
{
    bind(widget, [widget, key] { widget->setToolTip(t(key)); });
}
