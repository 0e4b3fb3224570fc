/*
 * Checks chineseFontFamily, which picks one family from a list of installed names for Windows or
 * for Linux. The rows fix a preference order per system. When no preferred name is present, the
 * first installed name is taken, and an empty string comes back when nothing is installed.
 */
#include "chinesefont.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The family the report's charts and PDF draw Chinese with, from what the machine has installed.
class TestChineseFont final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void family_data();
    void family();
};

void TestChineseFont::family_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("windows: the system's UI font")
        << QStringList{u"SimSun"_s, u"Microsoft YaHei UI"_s, u"SimHei"_s} << true << u"Microsoft YaHei UI"_s;
    QTest::newRow("windows: without the UI variant")
        << QStringList{u"SimSun"_s, u"Microsoft YaHei"_s} << true << u"Microsoft YaHei"_s;
    QTest::newRow("windows: an old machine") << QStringList{u"NSimSun"_s, u"SimSun"_s} << true << u"SimSun"_s;
    // Neither name is preferred on Windows here, so the list's first entry wins over the later
    // DengXian.
    QTest::newRow("windows: none preferred, the first installed")
        << QStringList{u"WenQuanYi Micro Hei"_s, u"DengXian"_s} << true << u"WenQuanYi Micro Hei"_s;
    // Noto Sans CJK SC is listed first, yet WenQuanYi Micro Hei is chosen. Among preferred names,
    // the system's order decides, not the installed list's.
    QTest::newRow("linux: the packaged font")
        << QStringList{u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s} << false << u"WenQuanYi Micro Hei"_s;
    QTest::newRow("linux: another CJK font")
        << QStringList{u"AR PL UMing CN"_s, u"Noto Sans CJK SC"_s} << false << u"Noto Sans CJK SC"_s;
    QTest::newRow("linux: only an unknown one") << QStringList{u"AR PL UMing CN"_s} << false << u"AR PL UMing CN"_s;
    QTest::newRow("none installed") << QStringList{} << true << QString();
}

void TestChineseFont::family()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, windows);
    QFETCH(QString, chosen);
    QCOMPARE(chineseFontFamily(installed, windows ? FontSystem::Windows : FontSystem::Linux), chosen);
}

QTEST_GUILESS_MAIN(TestChineseFont)
#include "tst_chinesefont.moc"
