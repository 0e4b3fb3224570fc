#pragma once

#include "amountssaving.h"

#include <QWidget>

class ClientContext;
class QPushButton;
class QTableWidget;

// The page "修改奖励金额": the amount of every award level, changed in a grid and written back
// one level at a time.
class AmountsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AmountsPage)

public:
    explicit AmountsPage(ClientContext &context, QWidget *parent = nullptr);

    // Spacing of the updates, so the server takes them one by one.
    static constexpr int UpdatePause = 300;

    QTableWidget *const 高级表格_修改奖励金额;
    QPushButton *const 按钮_奖励金额确定修改;

private:
    void readAmounts();
    void showAmountsReply(const QByteArray &reply);
    void saveAmounts();
    // Sends the update of one grid row, or notes why it cannot be sent; false when not sent.
    bool saveRow(int row);

    ClientContext &m_context;
    bool m_saving = false;
    awards::AmountsSaved m_saved;
};
