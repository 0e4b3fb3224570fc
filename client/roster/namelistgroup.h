#pragma once

#include <QGroupBox>

class ClientContext;
class QPushButton;
class QTreeWidget;

// 分组框_人员名单, a group the window holds but never shows, and the two list requests sent
// after every semester greeting: the work categories, then the names of the school year (with
// them, which names of the semester can never log in).
class NameListGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameListGroup)

public:
    explicit NameListGroup(ClientContext &context, QWidget *parent = nullptr);

    void requestWorkCategories();
    void requestNameList();
    // Appends one numbered line per name; earlier lines stay.
    void appendNames(const QByteArray &reply);

    QPushButton *const 按钮_读取名单;
    QTreeWidget *const 超级列表框_名单列表;

private:
    ClientContext &m_context;
};
