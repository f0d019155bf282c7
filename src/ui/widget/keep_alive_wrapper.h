#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// Holds one page of a page switcher: the page is made when the wrapper is first shown (or
// asked for it) and then kept, with all its state (scroll position, search text, pager),
// while other pages are shown - until the wrapper itself goes.
class KeepAliveWrapper final : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;

    explicit KeepAliveWrapper(Factory factory, QWidget *parent = nullptr);

    // The page, made now if it was not yet.
    QWidget *child();
    bool isBuilt() const { return !m_child.isNull(); }

signals:
    void built(QWidget *child);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Factory m_factory;
    QPointer<QWidget> m_child;
};
