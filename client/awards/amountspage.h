#pragma once

#include "amountssaving.h"

#include <QWidget>

class ClientContext;
class PacedSequence;
class QPushButton;
class QTableWidget;

// The page "修改奖励金额": the amount of every award level, changed in a grid and written back
// one level at a time, paced by a timer the page owns.
class AmountsPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AmountsPage)

public:
    explicit AmountsPage(ClientContext &context, QWidget *parent = nullptr);

    // Spacing of the updates, so the server takes them one by one.
    static constexpr int UpdatePause = 300;

    // Asks the server for the levels and their amounts.
    void readAmounts();

    QTableWidget *const 高级表格_修改奖励金额;
    QPushButton *const 按钮_奖励金额确定修改;

private:
    void showAmountsReply(const QByteArray &reply);
    void saveAmounts();
    // Sends the update of one grid row, or notes why it cannot be sent.
    void saveRow(int row);
    void finishSaving();

    ClientContext &m_context;
    PacedSequence *const m_rows; // the rows still to send, one per UpdatePause
    awards::AmountsSaved m_saved;
    int m_firstUnsaved = -1;
};
