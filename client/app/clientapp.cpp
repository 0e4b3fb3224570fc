/*
 * Builds the running client and connects its pages to each other. The context comes first, the
 * window is built on it, and six pages are created and handed to the window by raw pointer. wire()
 * then links each page's signals to slots on other pages, and ClientApp keeps no pointer to the
 * pages afterwards. start() runs the window's start-up steps and only then shows it.
 */
#include "clientapp.h"

#include "amountspage.h"
#include "awardpage.h"
#include "clientcontext.h"
#include "importpage.h"
#include "initializationpage.h"
#include "mainwindow.h"
#include "namelistgroup.h"
#include "reportpage.h"
#include "reportread.h"
#include "rosterpage.h"
#include "searchpanel.h"

#include <QPushButton>
#include <QTabWidget>

// m_window is built from *m_context inside the initializer list, which works only because
// m_context is declared first in the class and so is constructed first.
ClientApp::ClientApp(const QString &runDirectory, Dialogs &dialogs)
    : m_context(std::make_unique<ClientContext>(runDirectory, dialogs)),
      m_window(std::make_unique<MainWindow>(*m_context))
{
    auto *rosterPage = new RosterPage(*m_context);
    auto *importPage = new ImportPage(*m_context);
    auto *awardPage = new AwardPage(*m_context);
    auto *searchPanel = new SearchPanel(*m_context);
    auto *amountsPage = new AmountsPage(*m_context);
    auto *reportPage = new ReportPage(*m_context);
    m_window->setPage(Page::Roster, rosterPage);
    m_window->setPage(Page::RosterImport, importPage);
    m_window->setPage(Page::Awards, awardPage);
    m_window->setSideWidget(searchPanel);
    m_window->setPage(Page::Amounts, amountsPage);
    m_window->setPage(Page::Report, reportPage);
    wire(*rosterPage, *importPage, *awardPage, *searchPanel, *amountsPage, *reportPage);
}

ClientApp::~ClientApp() = default;

// Every page-to-page step of the client, in one place: each page says what happened with its own
// signals, and here the other pages follow.
void ClientApp::wire(RosterPage &rosterPage, ImportPage &importPage, AwardPage &awardPage, SearchPanel &searchPanel,
                     AmountsPage &amountsPage, ReportPage &reportPage)
{
    MainWindow &window = *m_window;
    // One lambda serves three senders; rosterPage is the context object of each connection, so the
    // connections end if rosterPage is destroyed.
    const auto clearNameBoxes = [&rosterPage, &awardPage] {
        rosterPage.clearNameBox();
        awardPage.clearNameBox();
    };
    QObject::connect(&window, &MainWindow::nameBoxesToClear, &rosterPage, clearNameBoxes);
    QObject::connect(&rosterPage, &RosterPage::nameBoxesToClear, &rosterPage, clearNameBoxes);
    QObject::connect(&awardPage, &AwardPage::nameBoxesToClear, &rosterPage, clearNameBoxes);

    // The search narrows the award list; the report chooses its own period and people.
    QObject::connect(&window, &MainWindow::searchGroupsShown, &searchPanel, [this, &searchPanel](bool shown) {
        // The window's wish is kept in m_searchShown so the tab handler below can apply it again.
        // Example: shown is true while the Report tab is current, so the panel stays hidden;
        // moving to another tab then shows it.
        m_searchShown = shown;
        searchPanel.setVisible(shown && m_window->选择夹1->currentIndex() != int(Page::Report));
    });
    // This runs on every tab change, so the panel hides on Report and comes back on leaving it
    // without a new searchGroupsShown.
    QObject::connect(window.选择夹1, &QTabWidget::currentChanged, &searchPanel, [this, &searchPanel](int page) {
        searchPanel.setVisible(m_searchShown && page != int(Page::Report));
    });
    QObject::connect(&window, &MainWindow::teacherChoiceReset, &searchPanel, &SearchPanel::resetTeacherChoice);
    // This puts the award page back into the own-records state that showOwnRecords gives the
    // search panel, with the edit buttons visible and no rows left from before.
    QObject::connect(&window, &MainWindow::loginPageShownWhileLoggedIn, &rosterPage, [&] {
        rosterPage.clearTable();
        awardPage.clearTable();
        awardPage.setEditButtonsVisible(true);
        searchPanel.showOwnRecords();
    });

    InitializationPage &initialization = window.initializationPage();
    QObject::connect(&initialization, &InitializationPage::rosterEntryWanted, &rosterPage, &RosterPage::clearTable);
    QObject::connect(&initialization, &InitializationPage::amountsWanted, &amountsPage, &AmountsPage::readAmounts);
    QObject::connect(&importPage, &ImportPage::rosterReadSent, &rosterPage, &RosterPage::clearTable);
    QObject::connect(&importPage, &ImportPage::importFinished, &window, [&window] { window.showPage(Page::Roster); });
    QObject::connect(&rosterPage, &RosterPage::rosterReadSent, &awardPage, &AwardPage::clearStatisticsText);
    // The login list and the award search offer the names the roster holds now. The names request
    // goes after the writes on the same connection, so it sees them.
    NameListGroup &names = *rosterPage.分组框_人员名单;
    QObject::connect(&rosterPage, &RosterPage::rosterWritten, &names, &NameListGroup::requestNameList);
    QObject::connect(&importPage, &ImportPage::rosterWritten, &names, &NameListGroup::requestNameList);

    QObject::connect(&searchPanel, &SearchPanel::teacherPicked, &awardPage, &AwardPage::showPickedTeacher);
    // A picked teacher's post comes from this semester's roster, read behind the report's fences.
    QObject::connect(&searchPanel, &SearchPanel::teacherPicked, &reportPage, [this, &reportPage] {
        // The semester is read from the session state at the moment of the pick, not when the
        // connection was made.
        reportPage.read().lookUpPosts(m_context->session().state().currentSemester);
    });
    // showRosterPost changes the post combo only when the reply holds the name that is in the name
    // box at that moment.
    QObject::connect(&reportPage.read(), &ReportRead::postsArrived, &awardPage, &AwardPage::showRosterPost);
    QObject::connect(&searchPanel, &SearchPanel::teacherChoiceReset, &awardPage, &AwardPage::clearStatisticsText);
    QObject::connect(&searchPanel, &SearchPanel::allTeachersChosen, &awardPage, &AwardPage::clearAwardFields);
    QObject::connect(&searchPanel, &SearchPanel::sortChosen, &awardPage, &AwardPage::showInNewOrder);
    // The report's opened signal, not this click, switches the tab, so the Report page is shown
    // only once the report emits it.
    QObject::connect(awardPage.按钮_奖励汇总, &QPushButton::clicked, &reportPage, &ReportPage::open);
    QObject::connect(&reportPage, &ReportPage::opened, &window, [&window] { window.showPage(Page::Report); });
    QObject::connect(&reportPage, &ReportPage::awardsWanted, &window, [&window] { window.showPage(Page::Awards); });
    // awardsWritten is emitted only after the session accepted the write.
    QObject::connect(&awardPage, &AwardPage::awardsWritten, &reportPage, &ReportPage::noteAwardsWritten);

    // The edit buttons show only for the user's own records, and the table is emptied because its
    // rows belong to the earlier choice.
    QObject::connect(&searchPanel, &SearchPanel::authorsChosen, &awardPage, [&awardPage](bool own) {
        awardPage.clearStatisticsText();
        awardPage.setEditButtonsVisible(own);
        awardPage.clearTable();
    });
}

void ClientApp::start()
{
    // startUp runs before show, so its steps are done before the window appears.
    m_window->startUp();
    m_window->show();
}
