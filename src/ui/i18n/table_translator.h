#pragma once

#include <QString>
#include <QTranslator>

// Serves the translation table through Qt's translation machinery, so every tr() /
// QCoreApplication::translate() call and every LanguageChange-aware view follows it.
// The context is irrelevant: the source text is the key.
class TableTranslator final : public QTranslator {
    Q_OBJECT
public:
    explicit TableTranslator(QObject *parent = nullptr);

    void setLanguage(const QString &language, const QString &country = {});
    QString language() const { return m_language; }
    QString country() const { return m_country; }

    // A null string means "no translation here" (Qt then keeps the source text); an empty
    // string would blank the widget.
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    // Always false: an "empty" translator is never installed and sends no LanguageChange.
    bool isEmpty() const override { return false; }

private:
    QString m_language = QStringLiteral("en");
    QString m_country;
};
