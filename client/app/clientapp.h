#pragma once

#include <QString>

#include <memory>

class AmountsPage;
class AwardPage;
class ClientContext;
class Dialogs;
class ImportPage;
class MainWindow;
class ReportPage;
class RosterPage;
class SearchPanel;

// The client assembled: the shared context, the window and the pages of every folder, and the
// wiring from page to page.
class ClientApp final
{
public:
    ClientApp(const QString &runDirectory, Dialogs &dialogs);
    ~ClientApp();
    ClientApp(const ClientApp &) = delete;
    ClientApp &operator=(const ClientApp &) = delete;

    ClientContext &context() { return *m_context; }
    MainWindow &window() { return *m_window; }

    // Start-up steps, then the window is shown.
    void start();

private:
    void wire(RosterPage &rosterPage, ImportPage &importPage, AwardPage &awardPage, SearchPanel &searchPanel,
              AmountsPage &amountsPage, ReportPage &reportPage);

    std::unique_ptr<ClientContext> m_context; // outlives the window, which saves through it on close
    std::unique_ptr<MainWindow> m_window;
    bool m_searchShown = false; // the search groups are wanted beside the award pages
};
