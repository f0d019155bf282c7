#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;

// A floating message at the bottom centre of a window: the text (up to two lines), an
// optional action button and a close icon, 800 logical pixels wide (narrower windows: the
// window's width less a margin). It closes itself after a while (4 s, 8 s with an action;
// never once keepUntilClosed()),
// when its action or close icon is pressed, or when a newer snack bar replaces it on the
// same window; in every case closed() is emitted exactly once and the bar deletes itself.
// The time runs only while the pointer is not over the bar.
class SnackBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kSideMargin = 12; // kept free at both sides of a narrow window
    static constexpr int kBottomMargin = 16;
    static constexpr int kTimeoutMs = 4000;
    static constexpr int kActionTimeoutMs = 8000;
    static constexpr int kMaxLines = 2;
    // Narrower than the actions plus this much room for the text, the actions go on a line of
    // their own under the text.
    static constexpr int kMinTextWidth = 280;

    // Shows `text` over host's window, replacing the snack bar it shows, if any.
    // `actionKey` is the translation key of the action's label ("查看失败列表"); empty = none.
    // `secondActionKey` a second action beside it ("导出失败列表"); empty = none.
    static SnackBar *showMessage(QWidget *host, const QString &text, const QString &actionKey = {},
                                 const QString &secondActionKey = {});
    // The snack bar the window of `host` shows now, nullptr when none.
    static SnackBar *current(QWidget *host);
    // A bar destroyed with its window still reports closed().
    ~SnackBar() override;

    QString text() const { return m_text; }
    QString actionKey() const { return m_actionKey; }
    bool hasAction() const { return !m_actionKey.isEmpty(); }
    QString secondActionKey() const { return m_secondActionKey; }
    QPushButton *secondActionButton() const { return m_secondAction; }
    bool isClosing() const { return m_closing; }
    // Milliseconds until the bar closes by itself; -1 when it stays until closed.
    int timeout() const;
    // Stays until the operator closes it or presses an action (a summary with failures: a
    // failure nobody saw must not vanish by itself).
    void keepUntilClosed();
    bool isKeptUntilClosed() const { return m_keptUntilClosed; }

    // Closes now: emits closed() (once) and deletes the bar later.
    void dismiss();
    // Presses the action: emits actionTriggered(), then closes.
    void triggerAction();
    // Presses the second action: emits secondActionTriggered(), then closes.
    void triggerSecondAction();
    // One more action after the others (translation key `key`, e.g. "重试未生效"); pressing
    // it emits extraActionTriggered(key), then closes. The bar keeps its place and timeout.
    QPushButton *addExtraAction(const QString &objectName, const QString &key);
    void triggerExtraAction(const QString &key);
    QList<QPushButton *> extraActions() const { return m_extraActions; }
    // A list under the text, one line each (a summary's failed miners with their reasons);
    // it scrolls past kMaxDetailLines. Empty: none.
    void setDetails(const QStringList &lines);
    QStringList details() const;
    QListWidget *detailsView() const { return m_details; }
    static constexpr int kMaxDetailLines = 6;

    QSize sizeHint() const override;

signals:
    void actionTriggered();
    void secondActionTriggered();
    void extraActionTriggered(const QString &key);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, const QString &actionKey, const QString &secondActionKey);
    QPushButton *_makeAction(const QString &objectName, const QString &key);
    void _addActionButton(QPushButton *button);
    // Actions beside the text, or under it when the bar is too narrow for both.
    void _arrange(int width);
    void _place();
    void _applyColors();

    QPointer<QWidget> m_window;
    QString m_text;
    QString m_actionKey;
    QLabel *m_label = nullptr;
    QListWidget *m_details = nullptr;
    QString m_secondActionKey;
    QPushButton *m_action = nullptr;
    QPushButton *m_secondAction = nullptr;
    QList<QPushButton *> m_extraActions;
    QToolButton *m_close = nullptr;
    QWidget *m_actionBox = nullptr;
    bool m_stacked = false;
    bool m_arranged = false;
    QTimer *m_timer = nullptr;
    QColor m_background;
    bool m_closing = false;
    bool m_keptUntilClosed = false;
};
