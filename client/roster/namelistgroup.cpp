/*
 * Builds a group with a read button and a two-column tree, and turns the router's wishes into
 * requests over the session. Work categories and names are asked for on demand, and each name-list
 * reply is parsed and appended as numbered lines. The button and the router's nameListWanted
 * signal both lead to the same pair of requests.
 */
#include "namelistgroup.h"

#include "clientcontext.h"
#include "replyrouter.h"
#include "rosterreplies.h"
#include "rosterrequests.h"
#include "widgetnames.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NameListGroup::NameListGroup(ClientContext &context, QWidget *parent)
    : QGroupBox(u"人员名单"_s, parent), 按钮_读取名单(named<QPushButton>(this, u"按钮_读取名单"_s, u"读取名单"_s)),
      超级列表框_名单列表(named<QTreeWidget>(this, u"超级列表框_名单列表"_s)), m_context(context)
{
    setObjectName(u"分组框_人员名单"_s);
    // Column 序号 holds the name's 1-based place within its own reply, and column 姓名 holds the name.
    超级列表框_名单列表->setHeaderLabels({u"序号"_s, u"姓名"_s});
    // The lines are flat, so no room is kept for expand marks.
    超级列表框_名单列表->setRootIsDecorated(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(按钮_读取名单);
    layout->addWidget(超级列表框_名单列表);

    connect(按钮_读取名单, &QPushButton::clicked, this, &NameListGroup::requestNameList);
    const ReplyRouter &router = context.session().router();
    connect(&router, &ReplyRouter::workCategoriesWanted, this, &NameListGroup::requestWorkCategories);
    connect(&router, &ReplyRouter::nameListWanted, this, &NameListGroup::requestNameList);
    connect(&router, &ReplyRouter::nameListArrived, this, &NameListGroup::appendNames);
}

void NameListGroup::requestWorkCategories()
{
    m_context.session().send(roster::workCategoriesRequest());
}

// The names that can never log in are asked for with the names, so the two stay in step.
void NameListGroup::requestNameList()
{
    ClientSession &session = m_context.session();
    session.send(roster::nameListRequest(session.state()));
    session.send(roster::noPostNamesRequest(session.state()));
}

void NameListGroup::appendNames(const QByteArray &reply)
{
    const QStringList names = roster::parseNameList(reply);
    QList<QTreeWidgetItem *> lines;
    lines.reserve(names.size());
    for (qsizetype at = 0; at < names.size(); ++at)
        lines.append(new QTreeWidgetItem(QStringList{QString::number(at + 1), names[at]}));
    // The whole reply goes in as one batch rather than one insert per name.
    超级列表框_名单列表->addTopLevelItems(lines);
}
