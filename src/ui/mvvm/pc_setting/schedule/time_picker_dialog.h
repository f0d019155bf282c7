#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class TextWidget;

// A 24-hour time entry presented as a small modal sheet: the heading "选择时间", an hour and a
// minute field (two digits each, starting at 00:00) with their captions, "时间无效" under them
// for an entry that is not a time of day, and "取消" / "确定". It never blocks: the owner
// presents it and hears picked() or cancelled(). Up and Down step a field, Enter confirms.
class TimePickerDialog final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    explicit TimePickerDialog(QWidget *parent = nullptr);

    QLineEdit *hourEdit() const { return m_hour; }
    QLineEdit *minuteEdit() const { return m_minute; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The message shown under the fields (translated), empty when none.
    QString errorText() const;

    // Types both fields at once, as the operator would.
    void setEntry(const QString &hour, const QString &minute);
    // Reports the entered time when it is one (true); otherwise shows "时间无效".
    bool accept();
    void reject();

signals:
    void picked(int hour, int minute);
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *makeField(const QString &captionKey, QWidget *column);
    // The field's number when it holds one within 0..max.
    static std::optional<int> valueOf(const QLineEdit *field, int max);
    void step(QLineEdit *field, int max, int delta);
    void setInvalid(bool invalid);
    void applyTheme();

    QLineEdit *m_hour = nullptr;
    QLineEdit *m_minute = nullptr;
    TextWidget *m_error = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_invalid = false;
};
