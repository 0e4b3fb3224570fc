#include "clientapp.h"

#include "clientcontext.h"
#include "mainwindow.h"

ClientApp::ClientApp(const QString &runDirectory, Dialogs &dialogs)
    : m_context(std::make_unique<ClientContext>(runDirectory, dialogs)),
      m_window(std::make_unique<MainWindow>(*m_context))
{
    // The pages of the roster and award folders are added here with m_window->setPage and
    // m_window->setSideWidget.
}

ClientApp::~ClientApp() = default;

void ClientApp::start()
{
    m_window->startUp();
    m_window->show();
}
