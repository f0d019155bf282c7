/*
 * Wraps a one-line and a several-line editor in one bordered frame and shows one of them at a
 * time; the line limits decide which, and the text is read from and written to that one. Changes
 * in either editor pass through onEdited(), which may validate before it reports the text. Label,
 * hint and error are kept as keys that retranslate() turns into words, while restyle() derives
 * border, colours and fonts from the theme, the focus and the error. A changed error therefore
 * needs both.
 */
#include "widget/text_form_widget.h"

#include "style/app_theme.h"
#include "style/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kLabelPixelSize = 12;
constexpr int kErrorPixelSize = 12;
constexpr int kLabelTop = 3;

} // namespace

TextFormWidget::TextFormWidget(QWidget *parent) : QWidget(parent)
{
    build();
}

void TextFormWidget::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("textFormFrame"));
    auto *row = new QHBoxLayout(m_frame);
    row->setSpacing(8);

    m_line = new QLineEdit(m_frame);
    m_line->setEchoMode(QLineEdit::Normal); // never hidden
    m_line->installEventFilter(this);
    connect(m_line, &QLineEdit::textChanged, this, &TextFormWidget::onEdited);
    connect(m_line, &QLineEdit::returnPressed, this, [this] { emit submitted(text()); });
    row->addWidget(m_line, 1);

    m_multi = new QPlainTextEdit(m_frame);
    m_multi->installEventFilter(this);
    m_multi->hide();
    connect(m_multi, &QPlainTextEdit::textChanged, this, &TextFormWidget::onEdited);
    row->addWidget(m_multi, 1);

    m_suffix = new QLabel(m_frame);
    m_suffix->hide();
    row->addWidget(m_suffix, 0, Qt::AlignVCenter);

    // Left out of the row layout on purpose of placement: the label floats over the frame in its
    // top padding, where setContentPadding() moves it, and takes no width from the editor.
    m_label = new QLabel(m_frame);
    m_label->hide();

    outer->addWidget(m_frame);
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->hide();
    outer->addWidget(m_error);

    // Both calls reach into the frame, the label, the suffix and the error label, so they must
    // come after all of these are created.
    setContentPadding(m_padding);
    restyle();
}

QString TextFormWidget::text() const
{
    return isMultiline() ? m_multi->toPlainText() : m_line->text();
}

void TextFormWidget::setText(const QString &text)
{
    // A several-line field reports even an unchanged text as edited: nothing to do then,
    // and no message on a field the operator has not touched.
    if (text == this->text())
        return;
    if (isMultiline()) {
        m_multi->setPlainText(text);
    } else {
        m_line->setText(text);
        // A text put in from outside (an edited record) shows from its start.
        m_line->setCursorPosition(0);
    }
}

void TextFormWidget::setLabelKey(const QString &key)
{
    m_labelKey = key;
    retranslate();
}

void TextFormWidget::setHintKey(const QString &key)
{
    m_hintKey = key;
    retranslate();
}

void TextFormWidget::setKeyboardType(KeyboardType type)
{
    m_keyboard = type;
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (type == KeyboardType::Number)
        hints = Qt::ImhDigitsOnly;
    else if (type == KeyboardType::Decimal)
        hints = Qt::ImhFormattedNumbersOnly;
    // The hints only guide an input method such as an on-screen keyboard; they reject no typed
    // character, so checking the text remains the validator's task.
    m_line->setInputMethodHints(hints);
    // A field that already has several lines keeps the limits given to setLines(); only a one-line
    // field gets 3 to 6.
    if (type == KeyboardType::Multiline && !isMultiline())
        setLines(3, 6);
}

void TextFormWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_line->setReadOnly(readOnly);
    m_multi->setReadOnly(readOnly);
}

void TextFormWidget::setLines(int minLines, int maxLines)
{
    // Read before the limits change, because text() picks the editor by them; afterwards it would
    // return the content of the other editor.
    const QString current = text();
    // The limits are kept at 1 <= min <= max: (0, 0) becomes 1 and 1, and (3, 2) becomes 3 and 3.
    m_minLines = qMax(1, minLines);
    m_maxLines = qMax(m_minLines, maxLines);
    const bool multi = isMultiline();
    m_line->setVisible(!multi);
    m_multi->setVisible(multi);
    if (multi) {
        const int lineHeight = m_multi->fontMetrics().lineSpacing();
        // Height the editor needs besides its lines: with a document margin of 4 this is 10, so 3
        // lines of 16 need 58 in all.
        const int chrome = 2 * int(m_multi->document()->documentMargin()) + 2;
        m_multi->setMinimumHeight(m_minLines * lineHeight + chrome);
        m_multi->setMaximumHeight(m_maxLines * lineHeight + chrome);
    }
    // Carries the text over to the editor now in use. If that one held something else, this counts
    // as an edit: textChanged() is emitted, and the validator runs when validate-on-change is set.
    setText(current);
}

void TextFormWidget::setContentPadding(const QMargins &padding)
{
    m_padding = padding;
    m_frame->layout()->setContentsMargins(padding);
    m_label->move(padding.left(), kLabelTop);
}

void TextFormWidget::setSuffixText(const QString &text)
{
    m_suffix->setText(text);
    m_suffix->setVisible(!text.isEmpty());
}

void TextFormWidget::setSuffixStyle(const QFont &font, const QColor &color)
{
    m_suffixFont = font;
    m_suffixColor = color;
    m_hasSuffixFont = true;
    restyle();
}

bool TextFormWidget::validate()
{
    // Without a validator each text is valid, and a message the owner set with setErrorKey() is
    // cleared too.
    if (!m_validator) {
        setErrorKey({});
        return true;
    }
    const std::optional<QString> message = m_validator(text());
    // Validity depends on whether a message was returned, not on its content: an empty string
    // shows nothing, yet validate() returns false.
    setErrorKey(message.value_or(QString()));
    return !message.has_value();
}

void TextFormWidget::setErrorKey(const QString &key)
{
    if (key.isEmpty())
        m_errorKey.reset();
    else
        m_errorKey = key;
    // retranslate() sets and shows the message, restyle() gives border and label the error
    // colours; with one of them alone the two would disagree.
    retranslate();
    restyle();
}

QString TextFormWidget::errorText() const
{
    return m_errorKey ? m_error->text() : QString();
}

void TextFormWidget::onEdited()
{
    // Validating first lets a textChanged() listener read the errorText() that belongs to the new
    // text. Without validate-on-change an old message stays through edits until the next
    // validate() or setErrorKey().
    if (m_validateOnChange)
        validate();
    emit textChanged(text());
}

void TextFormWidget::retranslate()
{
    const QString label = m_labelKey.isEmpty() ? QString() : Tr::t(m_labelKey);
    m_label->setText(label);
    // No layout manages the label, so it must be resized by hand or a longer translation would be
    // cut off.
    m_label->adjustSize();
    m_label->setVisible(!label.isEmpty());
    const QString hint = m_hintKey.isEmpty() ? QString() : Tr::t(m_hintKey);
    m_line->setPlaceholderText(hint);
    m_multi->setPlaceholderText(hint);
    m_error->setText(m_errorKey ? Tr::t(*m_errorKey) : QString());
    m_error->setVisible(m_errorKey.has_value());
}

void TextFormWidget::restyle()
{
    const AppColorScheme &s = Theme::instance()->scheme();
    const bool focused = m_line->hasFocus() || m_multi->hasFocus();
    QColor border = s.dark ? s.outline : QColor(Qt::black);
    int borderWidth = 1;
    // An error outranks the focus: the border takes the error colour and stays 1 pixel wide even
    // while the operator types. A focused read-only field keeps its plain border.
    if (m_errorKey) {
        border = s.error;
    } else if (focused && !m_readOnly) {
        border = s.dark ? s.primary : QColor(Qt::black);
        borderWidth = 2;
    }
    // The frame keeps its geometry when the border thickens: the padding shrinks instead.
    const int inset = borderWidth - 1;
    // The object name in the selector keeps the border off the children, since QLabel and
    // QPlainTextEdit are QFrames as well.
    m_frame->setStyleSheet(QStringLiteral("QFrame#textFormFrame { border: %1px solid %2; border-radius: 4px; "
                                          "background-color: %3; }")
                               .arg(borderWidth)
                               .arg(AppTheme::css(border), AppTheme::css(s.surface)));
    // With the default padding a focused field gets 11 left and 19 on top: 2 + 11 equals the
    // unfocused 1 + 12, so the text does not move.
    m_frame->layout()->setContentsMargins(m_padding - QMargins(inset, inset, inset, inset));
    const QString editorSheet = QStringLiteral("border: none; background: transparent; padding: 0; margin: 0; "
                                               "color: %1;")
                                    .arg(AppTheme::css(s.onSurface));
    m_line->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(editorSheet));
    m_multi->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(editorSheet));

    QFont labelFont = font();
    labelFont.setPixelSize(kLabelPixelSize);
    m_label->setFont(labelFont);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(AppTheme::css(m_errorKey ? s.errorText : s.onSurfaceVariant)));
    m_label->adjustSize();

    QFont errorFont = font();
    errorFont.setPixelSize(kErrorPixelSize);
    m_error->setFont(errorFont);
    m_error->setStyleSheet(QStringLiteral("color: %1; padding-left: 12px;").arg(AppTheme::css(s.errorText)));

    // The flag tells a font the owner chose from the default-constructed one, which must not
    // replace the inherited font.
    if (m_hasSuffixFont)
        m_suffix->setFont(m_suffixFont);
    m_suffix->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                .arg(AppTheme::css(m_suffixColor.isValid() ? m_suffixColor : s.onSurfaceVariant)));
}

// Translated words and style sheet colours are fixed when they are set, so each has to be built
// again when its source changes.
void TextFormWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

bool TextFormWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Focus goes to the inner editors, not to this widget, hence the filter. Qt has moved the
    // focus before it sends these events, so restyle() reads the new state; the event itself still
    // reaches the editor.
    if ((watched == m_line || watched == m_multi) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        restyle();
    return QWidget::eventFilter(watched, event);
}
