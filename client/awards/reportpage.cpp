/*
 * Builds the report page and runs one read at a time. open() fills the period list from the
 * session's current semester and calls generate(), which asks ReportRead to start for the chosen
 * period; ReportRead's arrived or failed signal then lands in showReport() or showFailure(). Three
 * write counters (m_awardWrites, m_writesRead, m_writesShown) let outOfDate() tell whether the
 * figures on screen predate an award write, so the page re-reads on opening or as soon as a read
 * lands. ReportTableModel holds the sums, and ReportSortProxy sorts and filters them for the
 * table; the chart, both exports and the suggested file name all read that model and
 * m_shownPeriod. The constructor installs the reader as the router's reply taker, and the
 * destructor clears it.
 */
#include "reportpage.h"

#include "clientcontext.h"
#include "combos.h"
#include "dialogs.h"
#include "replyrouter.h"
#include "reportamount.h"
#include "reportchartview.h"
#include "reportmade.h"
#include "reportpdf.h"
#include "reportread.h"
#include "reportsortproxy.h"
#include "reporttablemodel.h"
#include "reporttableview.h"
#include "reportworkbook.h"
#include "rosterreplies.h"
#include "widgetnames.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReportPage::ReportPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 组合框_汇总时段(named<QComboBox>(this, u"组合框_汇总时段"_s)),
      按钮_生成汇总(named<QPushButton>(this, u"按钮_生成汇总"_s, u"生成汇总"_s)),
      编辑框_汇总筛选(named<QLineEdit>(this, u"编辑框_汇总筛选"_s)),
      透明标签_汇总提示(named<QLabel>(this, u"透明标签_汇总提示"_s)),
      透明标签_汇总时间(named<QLabel>(this, u"透明标签_汇总时间"_s)),
      超级列表框_奖励汇总(named<ReportTableView>(this, u"超级列表框_奖励汇总"_s)),
      图表区_奖励汇总(new ReportChartView(this)),
      按钮_汇总导出表格(named<QPushButton>(this, u"按钮_汇总导出表格"_s, u"导出表格"_s)),
      按钮_汇总导出PDF(named<QPushButton>(this, u"按钮_汇总导出PDF"_s, u"导出PDF"_s)),
      按钮_返回奖励列表(named<QPushButton>(this, u"按钮_返回奖励列表"_s, u"返回奖励列表"_s)), m_context(context),
      m_read(new ReportRead(
          [this](const QString &request) {
              // The request reaches the session only while state().connected is nonzero; with no
              // connection, send is never called and the lambda returns false.
              return m_context.session().state().connected != 0 && m_context.session().send(request);
          },
          this)),
      m_model(new ReportTableModel(this)), m_proxy(new ReportSortProxy(this))
{
    图表区_奖励汇总->setObjectName(u"图表区_奖励汇总"_s);
    fitToEntries(组合框_汇总时段);
    编辑框_汇总筛选->setPlaceholderText(u"按姓名筛选"_s);
    编辑框_汇总筛选->setClearButtonEnabled(true);
    // The hint whole, with the clear button's room beside it, however narrow the window.
    const QFontMetrics metrics = 编辑框_汇总筛选->fontMetrics();
    // Worked through: a hint 80 pixels wide in a font 16 pixels high gives 80 + 32 + 12 = 124
    // pixels, and the two font heights leave room for the clear button.
    编辑框_汇总筛选->setMinimumWidth(metrics.horizontalAdvance(编辑框_汇总筛选->placeholderText()) +
                                     2 * metrics.height() + 12);
    透明标签_汇总提示->setTextFormat(Qt::PlainText);
    透明标签_汇总时间->setTextFormat(Qt::PlainText);
    透明标签_汇总时间->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The view sees only the proxy, so sorting and the name filter never reorder the sums the
    // model holds for the chart and exports.
    m_proxy->setSourceModel(m_model);
    ReportTableView *table = 超级列表框_奖励汇总;
    table->setModel(m_proxy);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Section -1 clears the indicator, so the table starts in the order the sums came in.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table);
    splitter->addWidget(图表区_奖励汇总);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    auto *notes = new QHBoxLayout;
    notes->addWidget(透明标签_汇总提示, 1);
    notes->addWidget(透明标签_汇总时间);
    layout->addWidget(buildBar());
    layout->addLayout(notes);
    layout->addWidget(splitter, 1);
    // Exports stay off until showReport has set m_shownPeriod and the model, because both exports
    // read them.
    setExportsEnabled(false);

    connect(按钮_生成汇总, &QPushButton::clicked, this, &ReportPage::generate);
    connect(编辑框_汇总筛选, &QLineEdit::textChanged, m_proxy, &ReportSortProxy::setNameFilter);
    connect(按钮_汇总导出表格, &QPushButton::clicked, this, &ReportPage::exportWorkbook);
    connect(按钮_汇总导出PDF, &QPushButton::clicked, this, &ReportPage::exportPdf);
    connect(按钮_返回奖励列表, &QPushButton::clicked, this, &ReportPage::awardsWanted);
    connect(m_read, &ReportRead::arrived, this, &ReportPage::showReport);
    connect(m_read, &ReportRead::failed, this, &ReportPage::showFailure);
    ReplyRouter &router = context.session().router();
    // The lambda captures the reader pointer rather than the page; the destructor puts an empty
    // taker in its place.
    router.setReplyTaker([read = m_read](const QByteArray &reply) { return read->take(reply); });
    // Only a connection that really changed answers nothing more; "已经连接！" changes nothing.
    connect(&context.session(), &ClientSession::connectionStatusChanged, this, [this] {
        // m_seenConnected starts at 0, so a status change that leaves connected at the same value
        // returns early and only a real drop or reconnect interrupts a read under way.
        const int connected = m_context.session().state().connected;
        if (connected == m_seenConnected)
            return;
        m_seenConnected = connected;
        m_read->interrupt();
    });
    // A semester arriving from the server also interrupts the read under way, since the periods it
    // was asked for may change.
    connect(&router, &ReplyRouter::semesterArrived, m_read, &ReportRead::interrupt);
    // Once the page has been opened its periods follow the server's semester.
    connect(&router, &ReplyRouter::semesterArrived, this, [this] {
        // m_periodsFor stays empty until open() first calls fillPeriods, so a semester arriving
        // before the page was ever opened rebuilds nothing.
        if (!m_periodsFor.isEmpty())
            fillPeriods();
    });
    connect(&router, &ReplyRouter::workCategoriesWanted, m_read, &ReportRead::categoriesAskedElsewhere);
    // The roster is only stored here; showReport hands it to sumAwards only for a period of the
    // current school year.
    connect(&router, &ReplyRouter::nameListArrived, this,
            [this](const QByteArray &reply) { m_staff = roster::parseNameList(reply); });
}

ReportPage::~ReportPage()
{
    m_context.session().router().setReplyTaker({});
}

QWidget *ReportPage::buildBar()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(u"时段"_s, bar));
    layout->addWidget(组合框_汇总时段);
    layout->addWidget(按钮_生成汇总);
    layout->addWidget(编辑框_汇总筛选);
    layout->addStretch();
    layout->addWidget(按钮_汇总导出表格);
    layout->addWidget(按钮_汇总导出PDF);
    layout->addWidget(按钮_返回奖励列表);
    return bar;
}

void ReportPage::open()
{
    // Without a login, nothing is emitted and nothing is read; the user only gets a notice.
    if (m_context.session().state().loggedIn == 0) {
        m_context.dialogs().inform(window(), u"请先登录"_s);
        return;
    }
    Q_EMIT opened();
    // This is taken before fillPeriods sets m_periodsFor, so first holds only until the list has
    // been filled once.
    const bool first = m_periodsFor.isEmpty();
    fillPeriods();
    // Example: with m_awardWrites at 5 and m_writesShown at 3, outOfDate() is true, so a re-read
    // starts unless one is already running; writes during that read are caught in showReport.
    if (first || (outOfDate() && !m_read->running()))
        generate();
}

void ReportPage::noteAwardsWritten()
{
    // Only the counter moves and the time note is redrawn as stale; the re-read waits for open()
    // or for the end of a read.
    ++m_awardWrites;
    showMade();
}

void ReportPage::showMade()
{
    透明标签_汇总时间->setText(awards::madeNote(m_made, outOfDate()));
}

// The list follows the server's semester; the choice is kept while it stays in the list.
void ReportPage::fillPeriods()
{
    const QString current = m_context.session().state().currentSemester;
    // Same semester as last time: the list and the user's current choice stay as they are.
    if (current == m_periodsFor)
        return;
    m_periodsFor = current;
    m_periods = awards::reportPeriods(current);
    组合框_汇总时段->clear();
    for (const awards::ReportPeriod &period : m_periods)
        组合框_汇总时段->addItem(awards::periodLabel(period));
    // Preselects the entry equal to ReportPeriod{current, false}; when it is absent, indexOf gives
    // -1 and qMax turns that into the first entry.
    组合框_汇总时段->setCurrentIndex(qMax(0, int(m_periods.indexOf(awards::ReportPeriod{current, false}))));
}

void ReportPage::generate()
{
    const int index = 组合框_汇总时段->currentIndex();
    // An empty combo box gives -1, so nothing is read before the periods exist.
    if (index < 0 || index >= m_periods.size())
        return;
    m_context.warnIfDisconnected();
    const awards::ReportPeriod period = m_periods[index];
    // When start refuses, nothing changes: m_readPeriod, the write snapshot and the button stay as
    // they were.
    if (!m_read->start(period))
        return;
    m_readPeriod = period;
    // Snapshots the write count as the read starts, so writes sent after this point still count as
    // newer than the figures this read brings.
    m_writesRead = m_awardWrites;
    // The button stays disabled until showReport or showFailure turns it back on.
    按钮_生成汇总->setEnabled(false);
    透明标签_汇总提示->setText(u"正在读取 %1 的奖励…"_s.arg(awards::periodLabel(period)));
}

void ReportPage::showReport(const QList<QByteArray> &fields, const QStringList &levels, const ReportRead::Posts &posts)
{
    按钮_生成汇总->setEnabled(true);
    m_shownPeriod = m_readPeriod;
    m_made = QDateTime::currentDateTime();
    m_writesShown = m_writesRead;
    // The roster goes to sumAwards only when the shown period's school year equals the first four
    // characters of the current semester; for any other year an empty list is passed.
    const bool thisYear = awards::schoolYearOf(m_shownPeriod) == m_context.session().state().currentSemester.left(4);
    m_model->setSums(awards::sumAwards(fields, levels, thisYear ? m_staff : QStringList(), posts));
    // Clearing the indicator and calling sort(-1) returns the proxy to source order, so a new
    // report, whose level columns may differ, never comes up sorted by a column of the last one.
    超级列表框_奖励汇总->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_proxy->sort(-1);
    图表区_奖励汇总->showSums(m_model->sums());
    const awards::ReportSums &sums = m_model->sums();
    QString text = u"%1：%2 位教师，%3 个奖项，共计 %4 元"_s.arg(awards::periodLabel(m_shownPeriod))
                       .arg(sums.teachers.size())
                       .arg(sums.totals.count)
                       .arg(awards::fenText(sums.totals.amountFen));
    // The note is appended only when unreadableAmountsNote returns text.
    if (const QString note = awards::unreadableAmountsNote(sums); !note.isEmpty())
        text += u"（其中 "_s + note + u"）"_s;
    透明标签_汇总提示->setText(text);
    setExportsEnabled(true);
    showMade();
    // A write sent while the figures were on their way is not in them.
    if (outOfDate() && isVisible())
        QMetaObject::invokeMethod(this, &ReportPage::generate, Qt::QueuedConnection);
}

void ReportPage::showFailure(const QString &reason)
{
    按钮_生成汇总->setEnabled(true);
    // The previous table, chart and export buttons stay as they were; only the hint line shows the
    // reason.
    透明标签_汇总提示->setText(reason);
}

void ReportPage::setExportsEnabled(bool enabled)
{
    按钮_汇总导出表格->setEnabled(enabled);
    按钮_汇总导出PDF->setEnabled(enabled);
}

QString ReportPage::chooseFile(const QString &caption, const QString &extension, const QString &filter)
{
    // The suggested name uses m_shownPeriod.code, so it names the period on screen, not one being
    // read.
    return m_context.chooseExportFile(this, caption, u"奖励汇总_"_s + m_shownPeriod.code + extension, extension,
                                      filter);
}

void ReportPage::exportWorkbook()
{
    const QString path = chooseFile(u"导出表格"_s, u".xlsx"_s, u"Excel 工作簿 (*.xlsx)"_s);
    if (path.isEmpty())
        return;
    // The workbook is written on this thread, and the wait cursor is restored before the dialog
    // opens so the message is not shown under it.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const awards::WorkbookResult result =
        awards::writeReportWorkbook(path, m_model->sums(), awards::periodLabel(m_shownPeriod), m_made);
    QGuiApplication::restoreOverrideCursor();
    m_context.dialogs().inform(this, result.written ? u"已导出到：\n"_s + QDir::toNativeSeparators(path)
                                                    : u"导出失败："_s + result.reason);
}

void ReportPage::exportPdf()
{
    const QString path = chooseFile(u"导出PDF"_s, u".pdf"_s, u"PDF 文件 (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // The PDF heading takes its school year, semester text and read time from the figures on
    // screen, the same ones the table model holds.
    const awards::ReportHeading heading{awards::schoolYearOf(m_shownPeriod), awards::semesterHeading(m_shownPeriod),
                                        m_made};
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const awards::PdfResult result = awards::writeReportPdf(path, *m_model, heading);
    QGuiApplication::restoreOverrideCursor();
    m_context.dialogs().inform(this, result.written ? u"已导出到：\n"_s + QDir::toNativeSeparators(path)
                                                    : u"导出失败："_s + result.reason);
}
