// A 100,000-row award reply shown in the award table: the reply cut into rows, the model reset,
// the table scrolled to its end and painted, as the user sees it. Printed beside its floor
// measured in the same run, merely cutting the reply into fields, as medians of several runs.

#include "awardpage.h"
#include "clientcontext.h"
#include "fields.h"
#include "gbk.h"
#include "medianms.h"
#include "protocol.h"
#include "replyrouter.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int AwardRows = 100000;

QByteArray awardReply()
{
    QString text;
    for (int row = 0; row < AwardRows; ++row) {
        for (const QString &value : {QString::number(row + 1), u"张三%1"_s.arg(row % 300), u"教导处主任"_s,
                                     u"市级优质课评比第%1名"_s.arg(row % 7), u"市级一等奖"_s,
                                     QString::number(100 + row % 500), u"2017A"_s, u"王丽华"_s})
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

    const QByteArray reply = awardReply();
    ScriptedDialogs dialogs;
    ClientContext context(QString(), dialogs);
    AwardPage page(context);
    page.resize(1000, 700);
    page.show();
    QApplication::processEvents();

    const double shown = medianMilliseconds([&] {
        page.clearTable();
        context.session().router().messageReceived(reply);
        page.超级列表框_奖励全表->viewport()->repaint();
    });
    if (page.超级列表框_奖励全表->model()->rowCount() != AwardRows) {
        std::fprintf(stderr, "the table does not hold the reply's rows\n");
        return 1;
    }
    const double floor = medianMilliseconds([&] {
        const QList<QByteArray> parts = fields::splitFields(reply, proto::bytes(proto::sep::Awards));
        if (parts.size() != AwardRows * 8)
            std::fprintf(stderr, "unexpected field count\n");
    });
    std::printf("reply of %d rows, %lld bytes, median of %d runs\n", AwardRows, static_cast<long long>(reply.size()),
                MedianRuns);
    std::printf("%-34s %9.1f ms\n", "shown in the award table", shown);
    std::printf("%-34s %9.1f ms\n", "floor: reply cut at \"$$\"", floor);
    std::printf("%-34s %9.2f\n", "ratio", shown / floor);
    return 0;
}
