#include "clientapp.h"

#include "amountspage.h"
#include "awardpage.h"
#include "clientcontext.h"
#include "importpage.h"
#include "mainwindow.h"
#include "reportpage.h"
#include "rosterpage.h"
#include "searchpanel.h"

#include <QPushButton>

ClientApp::ClientApp(const QString &runDirectory, Dialogs &dialogs)
    : m_context(std::make_unique<ClientContext>(runDirectory, dialogs)),
      m_window(std::make_unique<MainWindow>(*m_context))
{
    // The pages of the roster and award folders are added here with m_window->setPage and
    // m_window->setSideWidget.
    m_window->setPage(Page::Roster, new RosterPage(*m_context));
    m_window->setPage(Page::RosterImport, new ImportPage(*m_context));
    auto *awardPage = new AwardPage(*m_context);
    m_window->setPage(Page::Awards, awardPage);
    m_window->setSideWidget(new SearchPanel(*m_context, *awardPage));
    m_window->setPage(Page::Amounts, new AmountsPage(*m_context));
    auto *reportPage = new ReportPage(*m_context);
    m_window->setPage(Page::Report, reportPage);
    QObject::connect(awardPage->按钮_奖励汇总, &QPushButton::clicked, reportPage, &ReportPage::open);
}

ClientApp::~ClientApp() = default;

void ClientApp::start()
{
    m_window->startUp();
    m_window->show();
}
