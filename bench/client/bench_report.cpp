// 10,000 awards of 300 teachers summed and shown on the page "奖励汇总": the reply cut into
// fields, the sums, the table model and both charts refilled, pending layout and deletions done,
// the table and charts painted. Also the same without the charts. Printed beside their floor
// measured in the same run, parsing the reply: cutting it at "$$" and decoding every field from
// GBK, as medians of several runs. Runs take turns between two replies of other teachers, so
// nothing shown by one run is still right for the next.

#include "awardreply.h"
#include "clientcontext.h"
#include "gbk.h"
#include "medianms.h"
#include "reportchartview.h"
#include "reportpage.h"
#include "reportread.h"
#include "reportsums.h"
#include "reporttablemodel.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Awards = 10000;
constexpr int Teachers = 300;
const QStringList Levels{u"国家级一等奖"_s, u"省级一等奖"_s, u"市级一等奖"_s, u"市级二等奖"_s,
                         u"区级一等奖"_s,   u"区级二等奖"_s, u"校级奖"_s};

QByteArray awardReply(const QString &teacher)
{
    QString text;
    for (int row = 0; row < Awards; ++row) {
        for (const QString &value : {QString::number(row + 1), teacher.arg(row % Teachers), u"教导处主任"_s,
                                     u"市级优质课评比第%1名"_s.arg(row % 7), Levels[row % Levels.size()],
                                     u"%1.5"_s.arg(100 + row % 500), u"2017A"_s, u"王丽华"_s})
            text += value + u"$$"_s;
    }
    return gbk::encode(text);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const QByteArray replies[2]{awardReply(u"教师%1"_s), awardReply(u"老师%1"_s)};
    int turn = 0;
    const auto nextReply = [&]() -> const QByteArray & { return replies[turn++ % 2]; };
    ScriptedDialogs dialogs;
    ClientContext context(QString(), dialogs);
    ReportPage page(context);
    page.resize(1100, 800);
    page.show();
    QApplication::processEvents();

    const double shown = medianMilliseconds([&] {
        Q_EMIT page.read().arrived(awards::awardReplyFields(nextReply()), Levels);
        QApplication::processEvents(); // the charts lay themselves out from posted events
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page.超级列表框_奖励汇总->viewport()->repaint();
        page.图表区_奖励汇总->图表_教师总金额->viewport()->repaint();
        page.图表区_奖励汇总->图表_等级金额->viewport()->repaint();
    });
    ReportTableModel model;
    QTableView table;
    table.setModel(&model);
    table.resize(1100, 400);
    table.show();
    const double tableShown = medianMilliseconds([&] {
        model.setSums(awards::sumAwards(awards::awardReplyFields(nextReply()), Levels));
        table.viewport()->repaint();
    });
    if (page.model().rowCount() != Teachers + 1) {
        std::fprintf(stderr, "the report does not hold the teachers\n");
        return 1;
    }
    const double floor = medianMilliseconds([&] {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        qsizetype characters = 0;
        for (const QByteArray &field : awards::awardReplyFields(nextReply()))
            characters += QString(decoder.decode(field)).size();
        if (characters == 0)
            std::fprintf(stderr, "nothing decoded\n");
    });
    std::printf("%d awards of %d teachers, %lld bytes, median of %d runs\n", Awards, Teachers,
                static_cast<long long>(replies[0].size()), MedianRuns);
    std::printf("%-34s %9.1f ms\n", "report summed and shown", shown);
    std::printf("%-34s %9.1f ms\n", "summed, table only", tableShown);
    std::printf("%-34s %9.1f ms\n", "floor: reply parsed", floor);
    std::printf("%-34s %9.2f\n", "ratio", shown / floor);
    std::printf("%-34s %9.2f\n", "ratio, table only", tableShown / floor);
    return 0;
}
