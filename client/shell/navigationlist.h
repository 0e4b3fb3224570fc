#pragma once

#include <QListWidget>

// The items of the navigation list 超级列表框1, in their order.
enum class NavigationItem
{
    Login,
    InitializeRoster,
    EditRecords,
    Exit,
    About,
    Reconnect
};

// 超级列表框1: an icon list across the header band; each item carries a picture, a caption and a hint.
class NavigationList final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationList)

public:
    explicit NavigationList(QWidget *parent = nullptr);

    QListWidgetItem *itemFor(NavigationItem item) const;

Q_SIGNALS:
    void chosen(NavigationItem item);

protected:
    // The arrow keys move between the items; Enter and Space choose the current one, as a click.
    void keyPressEvent(QKeyEvent *event) override;
};
