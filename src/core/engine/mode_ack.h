#pragma once

#include <QChar>
#include <QString>

// Whether a miner accepted a work mode or power level command. Firmware generations
// acknowledge differently:
//   STATUS=I,...,Msg=ASC 0 set info: success workmode:1,...   (the word "success")
//   STATUS=S,...,Code=119,Msg=ASC 0 set OK,...                 (a success status)
//   STATUS=I,...,Code=118,Msg=ASC 0 set info: WORKMODE[1],...  (the value now in force)
// An informational reply counts only when it reports exactly the value just set; an error
// or fatal status never counts, even when its text happens to contain "success"
// ("unsuccessful"). Any other reply is not an acknowledgement.
class ModeAck final {
public:
    static bool isAcknowledged(const QString &command, const QString &reply);

    // The letter of the reply's first STATUS item (text or JSON form), or a null QChar.
    static QChar statusLetter(const QString &reply);

private:
    static bool reportsValueSet(const QString &command, const QString &reply);
};
