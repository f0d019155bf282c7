/*
 * Keeps the texts and validators of a form's named fields apart from any input widget. Changes go
 * out through textReset, validated and cleared; checks run the validator on the text held here, in
 * the order the fields were added.
 */
#include "mvvm/pc_setting/setting_form.h"

SettingForm::SettingForm(QObject *parent) : QObject(parent) {}

SettingForm::Validator SettingForm::required()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    };
}

SettingForm::Validator SettingForm::both(Validator first, Validator second)
{
    return [first = std::move(first), second = std::move(second)](const QString &text) -> std::optional<QString> {
        // The first message wins, so with required() in front the second validator never sees an
        // empty text.
        if (first) {
            if (auto message = first(text))
                return message;
        }
        return second ? second(text) : std::nullopt;
    };
}

void SettingForm::addField(const QString &name, Validator validator)
{
    if (!m_order.contains(name))
        m_order.append(name);
    // Adding a name again keeps its place in the order but empties its text, without a textReset.
    m_texts.insert(name, QString());
    m_validators.insert(name, std::move(validator));
}

SettingForm::Validator SettingForm::validator(const QString &name) const
{
    return m_validators.value(name);
}

QString SettingForm::text(const QString &name) const
{
    return m_texts.value(name);
}

void SettingForm::setText(const QString &name, const QString &text)
{
    // Equal text emits nothing, so a listener that writes the same text back starts no loop.
    if (!m_texts.contains(name) || m_texts.value(name) == text)
        return;
    m_texts.insert(name, text);
    emit textReset(name, text);
}

std::optional<QString> SettingForm::error(const QString &name) const
{
    const Validator check = m_validators.value(name);
    return check ? check(m_texts.value(name)) : std::nullopt;
}

bool SettingForm::validate()
{
    bool valid = true;
    // No early exit: every field is checked, and validated goes out whatever the result.
    for (const QString &name : std::as_const(m_order)) {
        if (error(name))
            valid = false;
    }
    emit validated();
    return valid;
}

void SettingForm::clear()
{
    for (const QString &name : std::as_const(m_order))
        setText(name, QString());
    emit cleared();
}
