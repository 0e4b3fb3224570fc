/*
 * Installs Qt's own Chinese catalogue on the test application, then looks up standard button and
 * file-dialog texts by context and source string. Each result is expected to contain the Chinese
 * word. initTestCase runs once before any row, so a failed install is reported before any lookup.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own texts in standard dialogs and buttons follow the Chinese windows.
class TestQtTranslation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void standardTexts_data();
    void standardTexts();
};

void TestQtTranslation::initTestCase()
{
    QVERIFY2(installQtChinese(*QCoreApplication::instance()), "qtbase_zh_CN is installed by scripts/deps");
}

void TestQtTranslation::standardTexts_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("chinese");

    // The sources keep their '&' mnemonics because Qt's catalogue is keyed by the exact source
    // text.
    QTest::newRow("Yes") << "QPlatformTheme"_ba << "&Yes"_ba << u"是"_s;
    QTest::newRow("No") << "QPlatformTheme"_ba << "&No"_ba << u"否"_s;
    QTest::newRow("OK") << "QPlatformTheme"_ba << "OK"_ba << u"确定"_s;
    QTest::newRow("Save") << "QPlatformTheme"_ba << "Save"_ba << u"保存"_s;
    QTest::newRow("Cancel") << "QPlatformTheme"_ba << "Cancel"_ba << u"取消"_s;
    QTest::newRow("file dialog: Look in") << "QFileDialog"_ba << "Look in:"_ba << u"查找范围"_s;
}

void TestQtTranslation::standardTexts()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, chinese);
    const QString shown = QCoreApplication::translate(context.constData(), source.constData());
    // Using contains rather than equality leaves room for extra characters around the word. On
    // failure, the text actually shown is printed.
    QVERIFY2(shown.contains(chinese), qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
