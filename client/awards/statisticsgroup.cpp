#include "statisticsgroup.h"

#include "awardsearch.h"
#include "keptroom.h"
#include "statistics.h"
#include "widgetnames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

StatisticsGroup::StatisticsGroup(QWidget *parent)
    : QGroupBox(u"个人获奖统计（只统计本学期）"_s, parent),
      透明标签_个人获奖统计(named<QLabel>(this, u"透明标签_个人获奖统计"_s)),
      按钮_复制统计文本(
          named<QPushButton>(this, u"按钮_复制统计文本"_s, u"     复制统计文本\r\n（直接粘贴到Excel中）"_s))
{
    setObjectName(u"分组框4"_s);
    透明标签_个人获奖统计->setAttribute(Qt::WA_TranslucentBackground);
    透明标签_个人获奖统计->setTextFormat(Qt::PlainText);
    透明标签_个人获奖统计->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line wraps instead of widening the window.
    透明标签_个人获奖统计->setWordWrap(true);
    // The group keeps its height with or without a line, so the buttons above it stay put.
    keepRoomWhenHidden(按钮_复制统计文本);
    按钮_复制统计文本->hide();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(透明标签_个人获奖统计, 1);
    layout->addWidget(按钮_复制统计文本);
    connect(按钮_复制统计文本, &QPushButton::clicked, this, &StatisticsGroup::copyStatistics);
}

void StatisticsGroup::updateStatistics(const awards::AwardTotals &totals, const SearchFilters &filters,
                                       const QString &currentSemester)
{
    if (awards::statisticsShown(filters.selectedTeacher, filters.searchSemester, currentSemester)) {
        按钮_复制统计文本->show();
        m_pasted = awards::statisticsText(filters.selectedTeacher, currentSemester, totals.count, totals.sum);
        透明标签_个人获奖统计->setText(awards::statisticsLine(m_pasted));
        return;
    }
    m_pasted.clear();
    // The group keeps its height with or without a line, so the buttons above it stay put.
    keepRoomWhenHidden(按钮_复制统计文本);
    按钮_复制统计文本->hide();
    QGuiApplication::clipboard()->clear();
    透明标签_个人获奖统计->clear();
}

void StatisticsGroup::clearText()
{
    m_pasted.clear();
    透明标签_个人获奖统计->clear();
}

void StatisticsGroup::copyStatistics()
{
    QGuiApplication::clipboard()->setText(m_pasted);
}
