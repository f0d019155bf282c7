#pragma once

#include <QMap>
#include <QString>

#include <functional>

class QObject;
class QLabel;
class QAbstractButton;
class QLineEdit;
class QWidget;

// Translation for our own code. A key is the Chinese wording of a text; parameters are
// written "@name" in the texts:
//   Tr::t("开灯")
//   Tr::t("IP段与总计", {{"ipSegment", segment}, {"count", QString::number(n)}})
// Goes through the installed translator (see AppLocale), so it follows the current language.
class Tr final {
public:
    using Params = QMap<QString, QString>;

    static QString t(const QString &key);
    static QString t(const QString &key, const Params &params);
    // Replaces every "@name" of the text with the parameter's value. Longer names are
    // replaced first so that "@count" never eats the start of "@countAll".
    static QString fill(QString text, const Params &params);

    // Calls `retranslate` now and again after every language change while `owner` lives.
    // A widget owner hears the change through its own LanguageChange event; any other
    // object through the application's.
    static void bind(QObject *owner, std::function<void()> retranslate);
    static void bindText(QLabel *label, const QString &key, const Params &params = {});
    static void bindText(QAbstractButton *button, const QString &key, const Params &params = {});
    static void bindPlaceholder(QLineEdit *edit, const QString &key);
    static void bindToolTip(QWidget *widget, const QString &key);
};
