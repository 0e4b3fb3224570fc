#pragma once

#include "awardreply.h"

#include <QGroupBox>

struct SearchFilters;
class QLabel;
class QPushButton;

// 分组框4: one person's awards of the current semester as a line for a spreadsheet.
class StatisticsGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatisticsGroup)

public:
    explicit StatisticsGroup(QWidget *parent = nullptr);

    // Shows the line for a picked teacher in the current semester; otherwise hides the copy
    // button and empties the label and the clipboard.
    void updateStatistics(const awards::AwardTotals &totals, const SearchFilters &filters,
                          const QString &currentSemester);
    // Empties the label; the copy button stays as it is.
    void clearText();

    QLabel *const 透明标签_个人获奖统计;
    QPushButton *const 按钮_复制统计文本;

private:
    void copyStatistics();

    QString m_pasted; // the cells the copy button puts on the clipboard
};
