#pragma once

#include "i18n/tr.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QFrame;

// A text field with an outlined border (black, 1 logical pixel, corner radius 4; in the
// dark theme the outline colour, as black would vanish there), a label in the top of the
// field, a hint while empty, an optional suffix text at the end and the validator's
// message below. The text is never hidden. Several lines when minLines or maxLines > 1.
//
// The validator returns nothing for a valid text, else a message or a translation key
// (shown translated). validate() runs it and shows the message; with validate-on-change
// it runs on every edit.
class TextFormWidget final : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString &)>;
    enum class KeyboardType { Text, Number, Decimal, Multiline };

    static QMargins defaultContentPadding() { return {12, 20, 12, 12}; }

    explicit TextFormWidget(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void clear() { setText({}); }

    // Label and hint take translation keys and follow language changes.
    void setLabelKey(const QString &key);
    void setHintKey(const QString &key);
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    void setValidateOnChange(bool on) { m_validateOnChange = on; }
    void setKeyboardType(KeyboardType type);
    void setReadOnly(bool readOnly);
    void setLines(int minLines, int maxLines);
    void setContentPadding(const QMargins &padding);
    void setSuffixText(const QString &text);
    void setSuffixStyle(const QFont &font, const QColor &color = {});

    // Runs the validator, shows or clears its message; true when valid.
    bool validate();
    // The message shown now (translated), empty when none.
    QString errorText() const;
    // Shows a message of the owner's (for example a server-side refusal); empty clears it.
    void setErrorKey(const QString &key);

    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }

signals:
    void textChanged(const QString &text);
    void submitted(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void retranslate();
    void restyle();
    void onEdited();
    bool isMultiline() const { return m_maxLines > 1 || m_minLines > 1; }

    QFrame *m_frame = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_suffix = nullptr;
    QLabel *m_error = nullptr;

    QString m_labelKey;
    QString m_hintKey;
    std::optional<QString> m_errorKey;
    Validator m_validator;
    bool m_validateOnChange = false;
    bool m_readOnly = false;
    int m_minLines = 1;
    int m_maxLines = 1;
    QMargins m_padding = defaultContentPadding();
    KeyboardType m_keyboard = KeyboardType::Text;
    QFont m_suffixFont;
    QColor m_suffixColor;
    bool m_hasSuffixFont = false;
};
