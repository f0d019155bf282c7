#include "utils/parse_machine_log_utils.h"

#include "estats_samples.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace EstatsSamples;

// parse() finds the fields with a single-pass scanner; the look-behind patterns are
// the reference. Both must give the same 76 values on any text, however broken.
class TestParseMachineLogDiff : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static bool agree(const QString &reply, const QString &what)
    {
        const QStringList fast = ParseMachineLogUtils::extractFields(reply);
        const QStringList reference = ParseMachineLogUtils::extractFieldsByRegex(reply);
        if (fast == reference)
            return true;
        const QStringList keys = ParseMachineLogUtils::fieldKeys();
        for (int i = 0; i < keys.size(); ++i)
            if (fast[i] != reference[i])
                qWarning().noquote() << what << keys[i] << "scanner:" << fast[i].left(80)
                                     << "pattern:" << reference[i].left(80) << "reply:" << reply.left(300);
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }

    void realisticRepliesAgree()
    {
        for (quint32 seed = 0; seed < 60; ++seed) {
            Generator g(seed);
            const Sample s = g.realistic({1 + int(seed % 4), Separator(seed % 3), 0});
            QVERIFY2(agree(s.reply, QStringLiteral("seed %1").arg(seed)), "scanner and patterns differ");
        }
    }

    // Realistic replies cut, repeated, stripped of brackets or separators, mixed with
    // tag fragments, other cases and non-ASCII text; and plain soups of such pieces.
    void damagedRepliesAgree()
    {
        for (quint32 seed = 1000; seed < 3000; ++seed)
            QVERIFY2(agree(damagedReply(seed), QStringLiteral("seed %1").arg(seed)), "scanner and patterns differ");
    }
};

QTEST_GUILESS_MAIN(TestParseMachineLogDiff)
#include "test_parse_machine_log_diff.moc"
