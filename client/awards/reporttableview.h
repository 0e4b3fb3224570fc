#pragma once

#include <QTableView>

// The report's table with its first column (姓名) held in view: a second view over the same
// model shows that column alone and stays at the left edge while the others scroll under it.
class ReportTableView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportTableView)

public:
    explicit ReportTableView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    QTableView *const 冻结列_姓名;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void showNamesOnly();
    void placeNames();
    void sortByNames();
};
