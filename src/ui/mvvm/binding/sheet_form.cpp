/*
 * Keeps the field texts and validators in hashes and the field order in a list. Messages are
 * worked out from the present text on every call, so no error state is stored here. A field has to
 * be added before setText() has any effect on it.
 */
#include "mvvm/binding/sheet_form.h"

SheetForm::SheetForm(QObject *parent) : QObject(parent) {}

SheetForm::Validator SheetForm::required()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("该字段为必填项");
        return std::nullopt;
    };
}

SheetForm::Validator SheetForm::both(Validator first, Validator second)
{
    return [first = std::move(first), second = std::move(second)](const QString &text) -> std::optional<QString> {
        // An empty validator on either side counts as passed.
        if (first) {
            if (auto message = first(text))
                return message;
        }
        return second ? second(text) : std::nullopt;
    };
}

void SheetForm::addField(const QString &name, Validator validator)
{
    // Adding a name again keeps its place but empties its text and replaces its validator, without
    // textReset.
    if (!m_order.contains(name))
        m_order.append(name);
    m_texts.insert(name, QString());
    m_validators.insert(name, std::move(validator));
}

SheetForm::Validator SheetForm::validator(const QString &name) const
{
    return m_validators.value(name);
}

QString SheetForm::text(const QString &name) const
{
    return m_texts.value(name);
}

void SheetForm::setText(const QString &name, const QString &text)
{
    if (!m_texts.contains(name) || m_texts.value(name) == text)
        return;
    m_texts.insert(name, text);
    emit textReset(name, text);
}

std::optional<QString> SheetForm::error(const QString &name) const
{
    const Validator check = m_validators.value(name);
    return check ? check(m_texts.value(name)) : std::nullopt;
}

bool SheetForm::validate()
{
    bool valid = true;
    for (const QString &name : std::as_const(m_order)) {
        if (error(name))
            valid = false;
    }
    emit validated();
    return valid;
}

void SheetForm::clear()
{
    for (const QString &name : std::as_const(m_order))
        setText(name, QString());
    // Emitted last, because an input may check its text, and show a message, while it is being
    // emptied.
    emit cleared();
}
