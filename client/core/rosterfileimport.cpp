/*
 * Drives the import of a roster file. load reads the sheet into the ImportPreview and asks for the
 * current semester's roster. Meanwhile the router's signals keep the preview's known values up to
 * date: posts, groups, duties, semester, and the names already entered. start builds one insert
 * request per kept row up front and hands them to PacedSequence, which sends one per interval and
 * calls finish at the end. A refusal is matched to the row sent last before it, and summary
 * reports only once finish has run.
 */
#include "rosterfileimport.h"

#include "awardsearch.h"
#include "clientsession.h"
#include "pacedsequence.h"
#include "protocol.h"
#include "replyrouter.h"
#include "rosterreplies.h"
#include "rosterrequests.h"
#include "rostersheet.h"
#include "sheetreader.h"
#include "shellrequests.h"
#include "visibletext.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype ShownRefusals = 20;    // the rest are in the preview's 结果 column
constexpr qsizetype ShownReasonLimit = 80; // a reason from the server stays one readable line

} // namespace

RosterFileImport::RosterFileImport(ClientSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_preview(new ImportPreview(this)), m_rows(new PacedSequence(this))
{
    const ReplyRouter &router = session.router();
    // A reply with no complete rows leaves the known lists as they are rather than emptying them.
    connect(&router, &ReplyRouter::workCategoriesArrived, this, [this](const QByteArray &reply) {
        const roster::WorkCategories categories = roster::parseWorkCategories(reply);
        if (categories.rowCount == 0)
            return;
        roster::KnownValues known = m_preview->known();
        known.posts = categories.posts;
        known.groups = categories.groups;
        known.duties = categories.duties;
        m_preview->setKnown(known);
    });
    connect(&router, &ReplyRouter::rosterArrived, this, &RosterFileImport::takeRoster);
    // Rows not yet sent go to the semester the server works in now.
    connect(&router, &ReplyRouter::semesterArrived, this, [this](const QString &semester) {
        roster::KnownValues known = m_preview->known();
        known.semester = semester;
        m_preview->setKnown(known);
    });
    // A duplicate-name reply counts as a refusal, with the server's duplicate text as its reason.
    connect(&router, &ReplyRouter::duplicateNameArrived, this, [this] { takeRefusal(proto::reply::Duplicate); });
    connect(&router, &ReplyRouter::refusalArrived, this, &RosterFileImport::takeRefusal);
}

QString RosterFileImport::load(const QString &path)
{
    // A file that cannot be read leaves the preview of the last one as it was.
    const sheets::SheetRead sheet = sheets::readSheet(path);
    if (!sheet.error.isEmpty())
        return sheet.error;
    const ClientState &state = m_session.state();
    const roster::SheetRoster roster =
        roster::rosterFromSheet(sheet, {state.currentSemester, m_session.initializerName()});
    if (!roster.error.isEmpty())
        return roster.error;
    // clear stops any run under way and forgets its results before the new rows come in.
    clear();
    QList<roster::PreviewRow> rows;
    rows.reserve(roster.rows.size());
    // rowNumbers runs parallel to rows, so each preview row keeps the sheet row it came from for
    // the summary.
    for (qsizetype at = 0; at < roster.rows.size(); ++at)
        rows.append({roster.rows[at], roster.rowNumbers[at]});
    roster::KnownValues known = m_preview->known();
    known.semester = state.currentSemester;
    m_preview->setKnown(known);
    m_preview->setRows(rows);
    // The names already entered this semester, whatever the award search shows.
    SearchFilters semester;
    semester.semesterFilter = semesterFilterFor(state.currentSemester);
    semester.nameFilter = awards::allTeachersFilter();
    semester.sortOrder = awards::sortOrderFor(awards::SortKey::Id);
    Q_EMIT rosterReadSent();
    m_session.send(roster::readRosterRequest(semester));
    return {};
}

void RosterFileImport::clear()
{
    m_rows->stop();
    m_sent.clear();
    m_refusals.clear();
    m_finished = false;
    m_preview->clear();
    roster::KnownValues known = m_preview->known();
    known.rosterNames.clear();
    m_preview->setKnown(known);
    Q_EMIT summaryChanged();
}

bool RosterFileImport::start(int interval)
{
    const QList<int> kept = m_preview->keptRows();
    if (kept.isEmpty())
        return false;
    m_sent.clear();
    m_refusals.clear();
    m_finished = false;
    // Every row gets a fresh status, kept rows 待发送 and the rest 未导入, wiping the last run's
    // results.
    for (int row = 0; row < m_preview->rowCount(); ++row)
        m_preview->setResult(row, kept.contains(row) ? u"待发送"_s : u"未导入"_s);
    // The requests are made now, from the state the user pressed the button in.
    QList<PacedSequence::Step> steps;
    for (const int row : kept) {
        // Each step captures its row and request by value, so later edits to the preview or the
        // state do not change what is sent; total is the kept count reported by progressed.
        steps.append([this, row, request = roster::importRosterRequest(m_preview->row(row), m_session.state()),
                      total = kept.size()] {
            m_session.send(request);
            m_sent.append(row);
            m_preview->setResult(row, u"已发送"_s);
            Q_EMIT progressed(m_sent.size(), total);
        });
    }
    m_rows->start(std::move(steps), interval, [this] { finish(); });
    return true;
}

bool RosterFileImport::isRunning() const
{
    return m_rows->isRunning();
}

void RosterFileImport::finish()
{
    m_finished = true;
    for (const int row : std::as_const(m_sent)) {
        if (!m_refusals.contains(row))
            m_preview->setResult(row, u"已保存"_s);
    }
    Q_EMIT summaryChanged();
    Q_EMIT finished();
}

void RosterFileImport::takeRoster(const QByteArray &reply)
{
    // Without rows there is nothing to check, so roster replies read for other pages are ignored.
    if (!hasRows())
        return;
    roster::KnownValues known = m_preview->known();
    const QString &semester = m_session.state().currentSemester;
    for (const roster::RosterLine &line : roster::parseRosterReply(reply)) {
        // Only lines of the current semester count, so a name entered in an earlier semester does
        // not flag a row.
        if (line[roster::field::Semester] == semester)
            known.rosterNames.insert(line[roster::field::Name]);
    }
    // Once rows are sent, the roster holds them: they stay as they were checked.
    if (m_sent.isEmpty())
        m_preview->setKnown(known);
}

void RosterFileImport::takeRefusal(const QString &reason)
{
    // A refusal before any row is sent answers another request and is ignored.
    if (m_sent.isEmpty())
        return;
    const int row = m_sent.constLast();
    // A second refusal for the same row replaces the first reason.
    m_refusals.insert(row, visibleText(reason, ShownReasonLimit));
    m_preview->setResult(row, u"被拒绝："_s + m_refusals.value(row));
    if (m_finished)
        Q_EMIT summaryChanged();
}

QString RosterFileImport::summary() const
{
    if (!m_finished)
        return {};
    // For example, 10 rows sent with 2 refused reads 已保存 8 行，被拒绝 2 行, followed by at most
    // ShownRefusals refused rows in send order.
    QString text = u"已保存 %1 行，被拒绝 %2 行"_s.arg(m_sent.size() - m_refusals.size()).arg(m_refusals.size());
    QStringList refused;
    for (const int row : m_sent) {
        if (m_refusals.contains(row) && refused.size() < ShownRefusals)
            refused.append(u"第 %1 行 %2（%3）"_s.arg(m_preview->sheetRow(row))
                               .arg(visibleText(m_preview->row(row)[0], ShownReasonLimit), m_refusals.value(row)));
    }
    if (!refused.isEmpty())
        text += u"：\n"_s + refused.join(u"\n"_s);
    return text;
}
