/*
 * Builds the roster import page and drives both ways of sending roster rows. Rows copied to the
 * clipboard are parsed, completed and turned into insert requests at once, then sent one per
 * interval by the page's PacedSequence. A chosen file is loaded into RosterFileImport, whose
 * preview model the table shows and whose start sends the ticked rows. The progress label shows
 * the preview's counts while nothing runs, then the send counts or the file import's summary.
 */
#include "importpage.h"

#include "clientcontext.h"
#include "clientpaths.h"
#include "clientsession.h"
#include "clientsettings.h"
#include "dialogs.h"
#include "importcells.h"
#include "importpreview.h"
#include "pacedsequence.h"
#include "rosterfileimport.h"
#include "rosterrequests.h"
#include "visibletext.h"
#include "widgetnames.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TemplateResource = u":/roster/roster_template.xls"_s;

const QString Steps = u"导入的步骤:\n"
                      u"1、打开名单模板;\n"
                      u"2、按模板中的格式填写名单，年度和录入者可以空白（即本学期和初始化者）;\n"
                      u"3、选中需要的文字部分（连同标题行），复制后返回程序;\n"
                      u"    或者把名单保存为 .xlsx、.xls 或 .csv 文件，按“导入文件…”选择它，核对预览;\n"
                      u"4、按“确定导入”按钮，每秒导入一行，三十行半分钟左右，完成导入操作。\n"_s;

// Replaces the file whole, or leaves the old one as it was.
bool writeTemplate(const QString &path)
{
    QFile source(TemplateResource);
    // The template comes from the program's resources, and its folder is created when the run
    // directory lacks it.
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile target(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, which runs only
    // after every byte was written.
    return target.open(QIODevice::WriteOnly) && target.write(source.readAll()) == source.size() && target.commit();
}

} // namespace

ImportPage::ImportPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 透明标签13(named<QLabel>(this, u"透明标签13"_s, Steps)),
      按钮_打开教师名单模板(named<QPushButton>(this, u"按钮_打开教师名单模板"_s, u"打开教师名单模板"_s)),
      按钮_导入文件(named<QPushButton>(this, u"按钮_导入文件"_s, u"导入文件…"_s)),
      按钮_确定导入(named<QPushButton>(this, u"按钮_确定导入"_s, u"确定导入"_s)),
      按钮_清除预览(named<QPushButton>(this, u"按钮_清除预览"_s, u"清除预览"_s)),
      复选框_保留表中年度(
          named<QCheckBox>(this, u"复选框_保留表中年度"_s, u"保留表中的年度（不勾选时，其他学期的行存入本学期）"_s)),
      超级列表框_导入预览(named<QTableView>(this, u"超级列表框_导入预览"_s)),
      透明标签_导入进度(named<QLabel>(this, u"透明标签_导入进度"_s)), m_context(context),
      m_openFile([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_rows(new PacedSequence(this)),
      m_file(new RosterFileImport(context.session(), this))
{
    超级列表框_导入预览->setModel(&m_file->preview());
    超级列表框_导入预览->setSelectionBehavior(QAbstractItemView::SelectRows);
    超级列表框_导入预览->setEditTriggers(QAbstractItemView::NoEditTriggers);
    超级列表框_导入预览->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    超级列表框_导入预览->horizontalHeader()->setStretchLastSection(true);
    透明标签_导入进度->setAlignment(Qt::AlignCenter);
    透明标签_导入进度->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layOut();
    showPreviewState();

    connect(按钮_打开教师名单模板, &QPushButton::clicked, this, &ImportPage::openRosterTemplate);
    connect(按钮_导入文件, &QPushButton::clicked, this, &ImportPage::chooseImportFile);
    connect(按钮_确定导入, &QPushButton::clicked, this, &ImportPage::importRoster);
    connect(按钮_清除预览, &QPushButton::clicked, this, &ImportPage::clearPreview);
    connect(复选框_保留表中年度, &QCheckBox::toggled, this,
            [this] { m_file->preview().setOtherSemester(otherSemesterChoice()); });
    connect(m_file, &RosterFileImport::rosterReadSent, this, &ImportPage::rosterReadSent);
    connect(m_file, &RosterFileImport::progressed, this,
            [this](qsizetype sent, qsizetype kept) { showProgress(sent, kept); });
    // A file import re-enables the controls only here, when RosterFileImport reports it has
    // finished.
    connect(m_file, &RosterFileImport::finished, this, [this] {
        setRunning(false);
        Q_EMIT rosterWritten();
    });
    connect(m_file, &RosterFileImport::summaryChanged, this, [this] {
        if (!m_file->summary().isEmpty())
            透明标签_导入进度->setText(m_file->summary());
    });
    // The counts are refreshed on each change only while no import runs and no summary is shown,
    // so progress and results are not overwritten.
    connect(&m_file->preview(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_file->isRunning() && m_file->summary().isEmpty())
            showPreviewState();
    });
}

void ImportPage::layOut()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {按钮_打开教师名单模板, 按钮_导入文件, 按钮_确定导入, 按钮_清除预览})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *page = new QVBoxLayout(this);
    page->addWidget(透明标签13, 0, Qt::AlignCenter);
    page->addLayout(buttons);
    page->addWidget(复选框_保留表中年度, 0, Qt::AlignCenter);
    page->addWidget(透明标签_导入进度);
    page->addWidget(超级列表框_导入预览, 1);
}

QString ImportPage::templatePath() const
{
    return clientpaths::rosterTemplateFile(m_context.session().runDirectory());
}

void ImportPage::openRosterTemplate()
{
    const QString path = templatePath();
    // A template still open in the spreadsheet cannot be replaced; the one already there is opened.
    if (!writeTemplate(path) && !QFile::exists(path)) {
        m_context.showLastingNotice(u"无法写出名单模板：%1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The open waits beforeOpening ms; the timer is tied to this page, so a page destroyed
    // meanwhile opens nothing.
    QTimer::singleShot(m_timings.beforeOpening, this, [this, path] {
        if (!m_openFile(QUrl::fromLocalFile(path)))
            m_context.showLastingNotice(u"无法打开名单模板，请手动打开：%1"_s.arg(QDir::toNativeSeparators(path)));
    });
}

void ImportPage::importRoster()
{
    // A loaded file takes precedence: the clipboard is read only when the preview holds no rows.
    if (m_file->hasRows())
        importFile();
    else
        importClipboard();
}

void ImportPage::chooseImportFile()
{
    const QString settings = m_context.session().settingsPath();
    const QString path =
        m_context.dialogs().openFileName(this, u"导入名单文件"_s, clientsettings::exportFolder(settings),
                                         u"名单文件 (*.xlsx *.xls *.csv);;所有文件 (*)"_s);
    if (path.isEmpty())
        return;
    // The folder is remembered even when the file then fails to load.
    clientsettings::rememberExportFolder(settings, QFileInfo(path).absolutePath());
    // load reads the file before returning, so a wait cursor is shown for that time and restored
    // before any dialog.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = m_file->load(path);
    QGuiApplication::restoreOverrideCursor();
    showPreviewState();
    if (error.isEmpty()) {
        超级列表框_导入预览->scrollToTop();
        超级列表框_导入预览->horizontalScrollBar()->setValue(0); // a new file is read from its first column
        return;
    }
    // A failed load may leave the previous file's rows in the preview, and the message says so
    // only then.
    const QString kept = m_file->hasRows() ? u"预览中仍是上一个文件的名单。"_s : QString();
    m_context.dialogs().inform(
        window(), u"无法导入 %1：\n%2\n\n没有发送任何内容。%3"_s.arg(QFileInfo(path).fileName(), error, kept));
}

void ImportPage::clearPreview()
{
    m_file->clear();
    showPreviewState();
}

void ImportPage::showPreviewState()
{
    const ImportPreview &preview = m_file->preview();
    const bool shown = preview.rowCount() > 0;
    超级列表框_导入预览->setVisible(shown);
    按钮_清除预览->setVisible(shown);
    if (!shown) {
        透明标签_导入进度->clear();
        return;
    }
    fitProblemColumn();
    // With 30 rows, 2 with problems, 3 of another semester and 27 ticked, the label shows 30, 2,
    // the clause with 3, and 27; with no rows of another semester the clause is left out.
    QString otherSemester;
    if (const qsizetype rows = preview.rowsWithNotes())
        otherSemester = u"，%1 行的年度不是本学期"_s.arg(rows);
    透明标签_导入进度->setText(
        u"文件中有 %1 行，其中 %2 行有问题%3；已勾选 %4 行。勾选要导入的行后按“确定导入”。"_s.arg(preview.rowCount())
            .arg(preview.rowsWithProblems())
            .arg(otherSemester)
            .arg(preview.keptRows().size()));
}

// The marks can be long; the column grows to the longest so that each can be read whole.
void ImportPage::fitProblemColumn()
{
    超级列表框_导入预览->resizeColumnToContents(ImportPreview::ProblemColumn);
}

roster::OtherSemester ImportPage::otherSemesterChoice() const
{
    return 复选框_保留表中年度->isChecked() ? roster::OtherSemester::AsWritten
                                            : roster::OtherSemester::IntoThisSemester;
}

void ImportPage::importFile()
{
    // start returns false when no row is ticked, and nothing is sent then.
    if (!m_file->start(m_timings.betweenRows)) {
        m_context.showNotice(u"没有勾选要导入的行"_s);
        return;
    }
    setRunning(true);
}

void ImportPage::setRunning(bool running)
{
    // The template button stays usable during a file import; the others and the table stay
    // disabled until finished re-enables them.
    for (QPushButton *button : {按钮_导入文件, 按钮_确定导入, 按钮_清除预览})
        button->setEnabled(!running);
    超级列表框_导入预览->setEnabled(!running);
}

void ImportPage::importClipboard()
{
    const QList<roster::ImportRow> copied = roster::importRows(QGuiApplication::clipboard()->text());
    if (copied.isEmpty()) {
        m_context.showNotice(u"没有复制到完整的名单行：请连同标题行一起选中并复制"_s);
        return;
    }
    // The requests are made now, from the state the user pressed the button in.
    const ClientState &state = m_context.session().state();
    const roster::MissingColumnValues missing{state.currentSemester, m_context.session().initializerName()};
    qsizetype otherSemester = 0;
    QList<QString> requests;
    for (roster::ImportRow row : copied) {
        roster::fillBlankCells(row, missing);
        // Counted from the row as filled, before its 年度 cell is replaced by the semester it will
        // be stored under.
        otherSemester += roster::namesOtherSemester(row, state.currentSemester) ? 1 : 0;
        row[roster::cell::Semester] = roster::storedSemester(row, state.currentSemester, otherSemesterChoice());
        requests.append(roster::importRosterRequest(row, state));
    }
    QString note;
    // The note is appended to every progress line: with 4 such rows it says that 4 rows go into
    // other semesters, or that 4 rows go into this semester, naming it.
    if (otherSemester > 0)
        note = otherSemesterChoice() == roster::OtherSemester::AsWritten
                   ? u"；%1 行按表中的年度存入其他学期"_s.arg(otherSemester)
                   : u"；%1 行的年度不是本学期，存入本学期 %2"_s.arg(otherSemester)
                         .arg(visibleText(state.currentSemester));
    QList<PacedSequence::Step> steps;
    for (qsizetype at = 0; at < requests.size(); ++at) {
        // Each step holds its own request and numbers by value: step at sends request at and shows
        // at + 1 of the total, so for thirty rows the first step shows 1 / 30.
        steps.append([this, request = requests[at], sent = at + 1, found = requests.size(), note] {
            m_context.session().send(request);
            showProgress(sent, found, note);
        });
    }
    // Only 确定导入 is disabled for a clipboard import; it is enabled again when the sequence's last
    // pause ends.
    按钮_确定导入->setEnabled(false);
    // The label shows 0 / N as soon as the button is pressed.
    showProgress(0, requests.size(), note);
    m_rows->start(std::move(steps), m_timings.betweenRows, [this] {
        按钮_确定导入->setEnabled(true);
        Q_EMIT importFinished();
        Q_EMIT rosterWritten();
    });
}

void ImportPage::showProgress(qsizetype sent, qsizetype found, const QString &note)
{
    // With 3 sent of 30 and no note, the label reads 已发送 3 / 30 行.
    透明标签_导入进度->setText(u"已发送 %1 / %2 行"_s.arg(sent).arg(found) + note);
}
