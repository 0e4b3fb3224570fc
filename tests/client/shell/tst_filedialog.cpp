#include "chinesefiledialog.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

// The file dialogs as a user sees them, in an empty folder and in one with files, made narrow on
// a small screen too: the size, type and date of a file are read without scrolling.
class TestFileDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void columnsFitWhole_data();
    void columnsFitWhole();
};

// The dialogs remember their columns from one use to the next, here in the test's own settings: a
// user once made the name column wide.
void TestFileDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    const std::unique_ptr<QFileDialog> earlier(
        newChineseOpenDialog(nullptr, u"导入名单文件"_s, folder.path(), u"名单文件 (*.xlsx *.xls *.csv)"_s));
    earlier->resize(1200, 500);
    earlier->show();
    QVERIFY(QTest::qWaitForWindowExposed(earlier.get()));
    auto *details = earlier->findChild<QTreeView *>(u"treeView"_s);
    QVERIFY(details);
    details->header()->resizeSection(0, 700);
}

void TestFileDialog::columnsFitWhole_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("width"); // 0: as the dialog opens
    QTest::newRow("save, empty folder") << true << false << 0;
    QTest::newRow("open, empty folder") << false << false << 0;
    QTest::newRow("save") << true << true << 0;
    QTest::newRow("open") << false << true << 0;
    QTest::newRow("save, made narrow") << true << true << 560;
    QTest::newRow("open, made narrow") << false << true << 560;
}

void TestFileDialog::columnsFitWhole()
{
    QFETCH(bool, save);
    QFETCH(bool, withFile);
    QFETCH(int, width);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"教师名单.xlsx"_s);
    if (withFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush());
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), QFileDevice::FileModificationTime));
    }

    const std::unique_ptr<QFileDialog> dialog(
        save ? newChineseSaveDialog(nullptr, u"导出名单"_s, path, u"Excel 工作簿 (*.xlsx)"_s)
             : newChineseOpenDialog(nullptr, u"导入名单文件"_s, folder.path(), u"名单文件 (*.xlsx *.xls *.csv)"_s));
    if (width > 0)
        dialog->resize(width, dialog->height());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
    QVERIFY(details);
    QTRY_VERIFY(details->isVisible()); // the details, not the bare list of names
    const QHeaderView *header = details->header();
    QTRY_VERIFY(header->sectionViewportPosition(3) > 0); // laid out

    // The widest texts the columns show (a whole date, a size, a type) and their titles.
    QStringList widest{{}, u"1023.9 KB"_s, u"XLSX 文件"_s, u"2026年12月31日 23:59"_s};
    if (withFile) {
        auto *files = dialog->findChild<QFileSystemModel *>();
        const QModelIndex row = dialog->proxyModel()->mapFromSource(files->index(path));
        QTRY_VERIFY(row.isValid());
        QCOMPARE(row.siblingAtColumn(3).data().toString(), widest[3]);
    }
    const int viewport = details->viewport()->width();
    for (int column = 1; column < 4; ++column) {
        const QString title = details->model()->headerData(column, Qt::Horizontal).toString();
        const int needed = std::max(details->fontMetrics().horizontalAdvance(widest[column]),
                                    header->fontMetrics().horizontalAdvance(title));
        QVERIFY2(header->sectionSize(column) >= needed, qPrintable(title));
        QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <= viewport,
                 qPrintable(title + u" lies beyond the view"_s));
    }
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
