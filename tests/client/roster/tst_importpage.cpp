/*
 * Checks the import page's roster template. Clicking the template button writes the bundled .xls
 * byte for byte into the user directory. Only after a delay does it hand the file's URL to the
 * file opener. The written file reads back through Python's xlrd as a BIFF8 workbook whose first
 * sheet holds the header and two sample rows. Each test builds its own fixture, context and page,
 * and replaces the opener with a lambda, so no program is launched.
 */
#include "clientcontext.h"
#include "clientfixture.h"
#include "importpage.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// The roster template as the import page writes it out and opens it.
class TestImportPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void templateWrittenUnchangedAndOpened();
    void templateIsAWorkbookWithTheRosterHeader();
};

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestImportPage::templateWrittenUnchangedAndOpened()
{
    ClientFixture fixture;
    ClientContext context(fixture.runDirectory(), fixture.dialogs);
    ImportPage page(context);
    // A nonzero delay lets the test see that the file is already written while the opener has not
    // yet been called.
    page.timings().beforeOpening = 10;
    QList<QUrl> opened;
    // Records each URL instead of launching a program; returning true reports the open as done.
    page.setFileOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });

    const QString path = fixture.directory.filePath(u"user/打开的模板文件.xls"_s);
    QCOMPARE(page.templatePath(), path);
    for (int round = 0; round < 2; ++round) { // the second round replaces the first file
        QTest::mouseClick(page.findChild<QPushButton *>(u"按钮_打开教师名单模板"_s), Qt::LeftButton);
        // Each click writes the whole template again, so the file matches the bundled bytes after
        // both rounds.
        QCOMPARE(fileBytes(path), fileBytes(QStringLiteral(TAVRELO_RESOURCES "/打开的模板文件.xls")));
        QCOMPARE(opened.size(), round); // opened once the written file has settled
        // QTRY waits out the delay: after round 0 one URL has been recorded, after round 1 two.
        QTRY_COMPARE(opened.size(), round + 1);
    }
    QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
}

void TestImportPage::templateIsAWorkbookWithTheRosterHeader()
{
    ClientFixture fixture;
    ClientContext context(fixture.runDirectory(), fixture.dialogs);
    ImportPage page(context);
    // With no delay, and openRosterTemplate called directly, the test reads the file right after
    // the call returns.
    page.timings().beforeOpening = 0;
    page.setFileOpener([](const QUrl &) { return true; });
    page.openRosterTemplate();

    // Read back by a spreadsheet reader, not by our own code.
    QProcess reader;
    // Runs Python with xlrd over the written file. It prints the BIFF version, then each row of
    // the first sheet joined by tabs. The rows are written as UTF-8 bytes, so the output does not
    // depend on the locale.
    reader.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import sys, xlrd\n"
                  "book = xlrd.open_workbook(sys.argv[1])\n"
                  "sheet = book.sheet_by_index(0)\n"
                  "print(book.biff_version)\n"
                  "for r in range(sheet.nrows):\n"
                  "    sys.stdout.buffer.write(('\\t'.join(sheet.row_values(r)) + '\\n').encode('utf-8'))\n"_s,
                  page.templatePath()});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{u"80"_s, // BIFF8
                                 u"姓名\t职务\t学科组\t兼任\t年度\t录入者\t权限\t密码"_s,
                                 u"姓名一\t非职务教师\t综合组\t无\t2017A\t录入者姓名\t无\t姓名一"_s,
                                 u"姓名一\t教导处主任\t数学组\t无\t2017A\t录入者姓名\t无\t姓名一"_s}));
}

QTEST_MAIN(TestImportPage)
#include "tst_importpage.moc"
