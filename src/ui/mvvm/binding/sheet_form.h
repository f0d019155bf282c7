#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The inputs of one sheet, held by its controller without any widget: a text per
// field and the field's validator. The sheet's inputs write their text here as the
// operator types and show the validator's message; the controller validates the whole
// form before it stores anything and empties it after a save or close.
//
//   form.addField("name", SheetForm::required());
//   form.setText("name", "North");
//   if (!form.validate()) return;          // the sheet shows every message (validated())
class SheetForm final : public QObject {
    Q_OBJECT
public:
    // Nothing for a valid text, else a translation key (shown translated).
    using Validator = std::function<std::optional<QString>(const QString &)>;

    explicit SheetForm(QObject *parent = nullptr);

    // Validator of a required field: "该字段为必填项" for an empty text.
    static Validator required();
    // Runs `first`, then `second` when the first passes.
    static Validator both(Validator first, Validator second);

    void addField(const QString &name, Validator validator = {});
    QStringList fields() const { return m_order; }
    Validator validator(const QString &name) const;

    QString text(const QString &name) const;
    // Stores the text; a change announced to the inputs (textReset) only when it differs,
    // so an input writing its own text back never loops.
    void setText(const QString &name, const QString &text);
    // The validator's message for the field's present text.
    std::optional<QString> error(const QString &name) const;
    // True when every field is valid; tells the inputs to show their messages either way.
    bool validate();
    // Empties every field (the inputs follow) and clears the shown messages.
    void clear();

signals:
    // The controller changed a field's text: the input shows it.
    void textReset(const QString &name, const QString &text);
    // validate() ran: each input shows its field's message (or none).
    void validated();
    // clear() ran: the inputs drop their messages.
    void cleared();

private:
    QStringList m_order;
    QHash<QString, QString> m_texts;
    QHash<QString, Validator> m_validators;
};
