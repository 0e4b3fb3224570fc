#pragma once

#include <QString>
#include <QWidget>

// Works the client's window as a user does, by the names of its controls: the navigation list,
// buttons, lists and combo boxes. Each step fails the running test when its control is missing.
class WindowDriver
{
public:
    explicit WindowDriver(QWidget &window) : m_window(window) {}

    template <typename Widget> Widget *find(const QString &name) const
    {
        auto *widget = m_window.findChild<Widget *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // The caption of the page shown.
    QString pageTitle() const;
    // Clicks an entry of the navigation list.
    void navigate(const QString &caption) const;
    // Clicks a button once it is enabled.
    void click(const QString &button) const;
    // Clicks the entry of a list once it is there.
    void pickInList(const QString &list, const QString &text) const;
    // Chooses an entry of a combo box as a user would.
    void chooseInCombo(const QString &combo, const QString &text) const;

private:
    QWidget &m_window;
};
