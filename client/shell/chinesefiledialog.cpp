/*
 * Builds Qt's own, non-native file dialog with Chinese labels and a proxy that rewrites the file
 * system model's size, type and date columns in Chinese. The save and open variants each add their
 * own labels on top of one shared builder. The builder also switches to the detail view, sizes the
 * three right columns to sample texts, and widens the dialog so they fit beside the stretched name
 * column.
 */
#include "chinesefiledialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The columns of QFileSystemModel.
enum Column
{
    NameColumn = 0,
    SizeColumn = 1,
    TypeColumn = 2,
    DateColumn = 3
};

constexpr int ColumnPadding = 24;      // a header section's margins and sort arrow
constexpr int SidebarAndMargins = 260; // the dialog's list of places, frames and scroll bar

QString sizeText(qint64 bytes)
{
    constexpr qint64 Kilo = 1024;
    // For example, 512 bytes shows as "512 字节".
    if (bytes < Kilo)
        return u"%1 字节"_s.arg(bytes);
    const QStringList units{u"KB"_s, u"MB"_s, u"GB"_s, u"TB"_s};
    double size = double(bytes) / Kilo;
    qsizetype unit = 0;
    // The size is divided until it drops below 1024 or reaches TB. For example, 5,000,000 bytes
    // gives 4882.8 KB, then 4.8 MB.
    for (; size >= Kilo && unit + 1 < units.size(); ++unit)
        size /= Kilo;
    return u"%1 %2"_s.arg(size, 0, 'f', 1).arg(units[unit]);
}

class ChineseColumns final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // The name column, other roles, and any source that is not a QFileSystemModel pass through
        // unchanged.
        if (role != Qt::DisplayRole || !files || index.column() < SizeColumn || index.column() > DateColumn)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case SizeColumn:
            // Folders show no size.
            return info.isDir() ? QString() : sizeText(info.size());
        case TypeColumn:
            if (info.isDir())
                return u"文件夹"_s;
            // For example, report.xlsx shows "XLSX 文件", and a file with no suffix shows 文件.
            return info.suffix().isEmpty() ? u"文件"_s : info.suffix().toUpper() + u" 文件"_s;
        default:
            // Given the range check above, only the date column reaches this case.
            return info.lastModified().toString(u"yyyy年M月d日 HH:mm"_s);
        }
    }
};

// What both dialogs share: Qt's own dialog, the Chinese columns and the texts of both kinds.
QFileDialog *newChineseDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                              QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent, caption, start, filter);
    // The proxy model and the label texts take effect only on Qt's own dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode); // before the texts: it sets the buttons' own
    dialog->setProxyModel(new ChineseColumns(dialog));
    dialog->setLabelText(QFileDialog::FileName, u"文件名："_s);
    dialog->setLabelText(QFileDialog::Reject, u"取消"_s);
    // The details show a file's date, which tells one export from the next. The name column takes
    // what room is left, so the columns written above always fit whole beside it.
    dialog->setViewMode(QFileDialog::Detail);
    // Qt's inner tree view is found by its object name; if it is absent, the dialog keeps its
    // default columns and size.
    if (auto *details = dialog->findChild<QTreeView *>(u"treeView"_s)) {
        const QFontMetrics metrics(details->font());
        const QList<std::pair<int, QString>> widest{
            {SizeColumn, u"1023.9 KB"_s}, {TypeColumn, u"XLSX 文件"_s}, {DateColumn, u"2026年12月31日 23:59"_s}};
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        // The name column is budgeted from a sample file name plus padding.
        int columnsWidth = metrics.horizontalAdvance(u"打开的模板文件.xlsx"_s) + ColumnPadding;
        for (const auto &[column, text] : widest) {
            // Each column is set to its sample's width plus padding, and the size actually applied
            // is read back into the sum.
            header->resizeSection(column, metrics.horizontalAdvance(text) + ColumnPadding);
            columnsWidth += header->sectionSize(column);
        }
        // The dialog is never narrower than its size hint, and its height comes from the hint.
        dialog->resize(std::max(dialog->sizeHint().width(), columnsWidth + SidebarAndMargins),
                       dialog->sizeHint().height());
    }
    return dialog;
}

} // namespace

QFileDialog *newChineseSaveDialog(QWidget *parent, const QString &caption, const QString &suggestedName,
                                  const QString &filter)
{
    auto *dialog = newChineseDialog(parent, caption, suggestedName, filter, QFileDialog::AcceptSave);
    dialog->setLabelText(QFileDialog::LookIn, u"保存位置："_s);
    dialog->setLabelText(QFileDialog::FileType, u"保存类型："_s);
    dialog->setLabelText(QFileDialog::Accept, u"保存"_s);
    return dialog;
}

QFileDialog *newChineseOpenDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    auto *dialog = newChineseDialog(parent, caption, folder, filter, QFileDialog::AcceptOpen);
    // Only a single file that already exists can be accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::LookIn, u"查找位置："_s);
    dialog->setLabelText(QFileDialog::FileType, u"文件类型："_s);
    dialog->setLabelText(QFileDialog::Accept, u"打开"_s);
    return dialog;
}
