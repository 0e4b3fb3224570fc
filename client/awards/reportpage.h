#pragma once

#include "reportperiod.h"
#include "reportread.h"
#include "reporttableview.h"

#include <QDateTime>
#include <QWidget>

class ClientContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportChartView;
class ReportSortProxy;
class ReportTableModel;

// The page "奖励汇总": the awards of a semester or school year summed per teacher, as a table, a
// chart, a workbook and a PDF to print and sign.
class ReportPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPage)

public:
    explicit ReportPage(ClientContext &context, QWidget *parent = nullptr);
    ~ReportPage() override;

    // Shows the page for a logged-in user; the first time, and whenever this desk has written awards
    // since the figures were read, reads them (again).
    void open();
    // This desk sent an award write: the figures shown may no longer hold.
    void noteAwardsWritten();
    ReportRead &read() { return *m_read; }
    const ReportTableModel &model() const { return *m_model; }

    QComboBox *const 组合框_汇总时段;
    QPushButton *const 按钮_生成汇总;
    QLineEdit *const 编辑框_汇总筛选;
    QLabel *const 透明标签_汇总提示;
    QLabel *const 透明标签_汇总时间;
    ReportTableView *const 超级列表框_奖励汇总;
    ReportChartView *const 图表区_奖励汇总;
    QPushButton *const 按钮_汇总导出表格;
    QPushButton *const 按钮_汇总导出PDF;
    QPushButton *const 按钮_返回奖励列表;

Q_SIGNALS:
    void opened();       // the page is to be shown
    void awardsWanted(); // 按钮_返回奖励列表

private:
    QWidget *buildBar();
    void fillPeriods();
    void generate();
    void showReport(const QList<QByteArray> &fields, const QStringList &levels, const ReportRead::Posts &posts);
    void showFailure(const QString &reason);
    void exportWorkbook();
    void exportPdf();
    // The chosen file name with its extension, empty when cancelled.
    QString chooseFile(const QString &caption, const QString &extension, const QString &filter);
    void setExportsEnabled(bool enabled);
    bool outOfDate() const { return m_writesShown != m_awardWrites; }
    void showMade();

    ClientContext &m_context;
    ReportRead *const m_read;
    ReportTableModel *const m_model;
    ReportSortProxy *const m_proxy;
    QList<awards::ReportPeriod> m_periods; // the entries of 组合框_汇总时段
    awards::ReportPeriod m_readPeriod;  // the period being read
    awards::ReportPeriod m_shownPeriod; // the period the table shows and exports
    QStringList m_staff;  // the names of the current school year's roster
    QString m_periodsFor; // the semester the period list was made for
    int m_seenConnected = 0; // `connected` at the last status change
    QDateTime m_made;        // when the figures shown were read
    quint64 m_awardWrites = 0; // award writes this desk has sent
    quint64 m_writesRead = 0;  // of them, those sent before the read under way
    quint64 m_writesShown = 0; // of them, those sent before the figures shown were read
};
