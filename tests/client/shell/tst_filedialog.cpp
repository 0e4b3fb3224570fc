#include "chinesefiledialog.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

// The file dialogs as a user first sees them: every column of a file readable without scrolling.
class TestFileDialog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsFitWhole_data();
    void columnsFitWhole();
};

void TestFileDialog::columnsFitWhole_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("open") << false;
}

void TestFileDialog::columnsFitWhole()
{
    QFETCH(bool, save);
    QTemporaryDir folder;
    QFile file(folder.filePath(u"教师名单.xlsx"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush());
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59)), QFileDevice::FileModificationTime));
    file.close();

    const std::unique_ptr<QFileDialog> dialog(
        save ? newChineseSaveDialog(nullptr, u"导出名单"_s, folder.filePath(u"教师名单.xlsx"_s),
                                    u"Excel 工作簿 (*.xlsx)"_s)
             : newChineseOpenDialog(nullptr, u"导入名单文件"_s, folder.path(), u"名单文件 (*.xlsx *.xls *.csv)"_s));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
    QVERIFY(details);
    QTRY_VERIFY(details->isVisible()); // the details, not the bare list of names
    auto *files = dialog->findChild<QFileSystemModel *>();
    const QModelIndex row = dialog->proxyModel()->mapFromSource(files->index(file.fileName()));
    QTRY_VERIFY(row.isValid());

    const QHeaderView *header = details->header();
    const int viewport = details->viewport()->width();
    for (int column = 1; column < 4; ++column) {
        const QString text = row.siblingAtColumn(column).data().toString();
        const QString title = details->model()->headerData(column, Qt::Horizontal).toString();
        const int needed =
            std::max(details->fontMetrics().horizontalAdvance(text), header->fontMetrics().horizontalAdvance(title));
        QVERIFY2(header->sectionSize(column) >= needed, qPrintable(title));
        QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <= viewport,
                 qPrintable(title + u" lies beyond the view"_s));
    }
    QCOMPARE(row.siblingAtColumn(3).data().toString(), u"2026年12月31日 23:59"_s);
    QVERIFY(header->sectionSize(0) >= details->fontMetrics().horizontalAdvance(u"教师名单.xlsx"_s));
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
