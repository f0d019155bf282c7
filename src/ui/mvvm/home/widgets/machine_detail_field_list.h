#pragma once

#include "model/machine_log_model.h"

#include <QList>
#include <QScrollArea>

class TextWidget;

// The fields of one status record on the compact detail page, one line each in record
// order: the translated label in blue in a 100-pixel column, ": ", and the value as people
// read it, with its unit, cut with an ellipsis when longer than the line (nothing when absent
// or empty; times as local date and time). A tap on a value shows it whole in a message box. Lines are 40 pixels high
// at least, so every value is an easy touch target.
class MachineDetailFieldList final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 100;
    static constexpr int kSideMargin = 16;
    static constexpr int kLineHeight = 40;
    static constexpr QRgb kNameColor = 0xFF2196F3;

    explicit MachineDetailFieldList(QWidget *parent = nullptr);

    void setRecord(const MachineLogModel &record);

    // What the line of a field shows (whole, before the ellipsis): "" for absent or empty
    // values, else the readable value with its unit.
    static QString valueText(const QString &key, const QVariant &value);

    // The names of the lines in order, and the value a line shows.
    QStringList fieldNames() const;
    QString shownValue(const QString &key) const;
    TextWidget *valueWidget(const QString &key) const;
    // The message box with the whole value of a field (what a tap on it opens); nothing
    // for an empty value.
    void showValue(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    MachineLogModel m_record;
    QStringList m_keys;
    QList<TextWidget *> m_names;
    QList<TextWidget *> m_values;
    QStringList m_fullValues;
};
