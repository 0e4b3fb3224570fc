// 10,000 awards of 300 teachers summed and shown on the page "奖励汇总": the reply cut into
// fields, the sums, the table model and both charts refilled, then the events that follow a
// reply handled as the event loop would: layout, deletions and one paint of the table and both
// charts (counted, so a run that painted nothing fails the benchmark). Also the same without
// the charts. Printed beside their floor measured in the same run, parsing the reply: cutting it
// at "$$" and decoding every field from GBK, as medians of several runs. Runs take turns between
// two replies of other teachers and other amounts, so nothing shown by one run, names or scale,
// is still right for the next.

#include "awardreply.h"
#include "clientcontext.h"
#include "gbk.h"
#include "medianms.h"
#include "reportbarchartwidget.h"
#include "reportchartview.h"
#include "reportpage.h"
#include "reportread.h"
#include "reportsums.h"
#include "reporttablemodel.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QHash>
#include <QStringDecoder>
#include <QTableView>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Awards = 10000;
constexpr int Teachers = 300;
const QStringList Levels{u"国家级一等奖"_s, u"省级一等奖"_s, u"市级一等奖"_s, u"市级二等奖"_s,
                         u"区级一等奖"_s,   u"区级二等奖"_s, u"校级奖"_s};

QByteArray awardReply(const QString &teacher, int baseAmount)
{
    QString text;
    for (int row = 0; row < Awards; ++row) {
        for (const QString &value : {QString::number(row + 1), teacher.arg(row % Teachers), u"教导处主任"_s,
                                     u"市级优质课评比第%1名"_s.arg(row % 7), Levels[row % Levels.size()],
                                     u"%1.5"_s.arg(baseAmount + row % 500), u"2017A"_s, u"王丽华"_s})
            text += value + u"$$"_s;
    }
    return gbk::encode(text);
}

// Paint events that reach the watched widgets.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(const QList<QWidget *> &widgets) : m_widgets(widgets)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }

    // Whether every widget was painted at least `times` times since the last call.
    bool paintedEach(int times)
    {
        bool each = true;
        for (QWidget *widget : m_widgets)
            each = each && m_paints.value(widget) >= times;
        m_paints.clear();
        return each;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    QList<QWidget *> m_widgets;
    QHash<QObject *, int> m_paints;
};

// What the event loop does once a reply has been taken.
void handlePendingEvents()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const QByteArray replies[2]{awardReply(u"教师%1"_s, 100), awardReply(u"老师%1"_s, 300)};
    int turn = 0;
    const auto nextReply = [&]() -> const QByteArray & { return replies[turn++ % 2]; };
    ScriptedDialogs dialogs;
    ClientContext context(QString(), dialogs);
    ReportPage page(context);
    page.resize(1100, 800);
    page.show();
    handlePendingEvents();

    PaintCounter pagePaints({page.超级列表框_奖励汇总->viewport(), page.图表区_奖励汇总->图表_教师总金额,
                             page.图表区_奖励汇总->图表_等级金额});
    const double shown = medianMilliseconds([&] {
        Q_EMIT page.read().arrived(awards::awardReplyFields(nextReply()), Levels, {});
        handlePendingEvents();
    });
    ReportTableModel model;
    QTableView table;
    table.setModel(&model);
    table.resize(1100, 400);
    table.show();
    handlePendingEvents();
    PaintCounter tablePaints({table.viewport()});
    const double tableShown = medianMilliseconds([&] {
        model.setSums(awards::sumAwards(awards::awardReplyFields(nextReply()), Levels));
        handlePendingEvents();
    });
    if (page.model().rowCount() != Teachers + 1) {
        std::fprintf(stderr, "the report does not hold the teachers\n");
        return 1;
    }
    if (!pagePaints.paintedEach(MedianRuns) || !tablePaints.paintedEach(MedianRuns)) {
        std::fprintf(stderr, "a run did not paint what it showed\n");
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
