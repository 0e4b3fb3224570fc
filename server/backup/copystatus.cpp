/*
 * Formats the status line from a CopyState, and sizes in KB or MB for it.
 */
#include "copystatus.h"

#include "protocol.h"

using namespace Qt::StringLiterals;

QString copySizeText(qint64 bytes)
{
    // Below 1 MiB the size rounds up to whole KB, so 1 byte shows as 1 KB. From 1 MiB it shows MB
    // with one decimal; 12,900,000 bytes gives 12.3 MB.
    if (bytes < 1024 * 1024)
        return u"%1 KB"_s.arg((bytes + 1023) / 1024);
    return u"%1 MB"_s.arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

QString copyStatusText(const CopyState &state)
{
    QString text = proto::reply::BackupStatus;
    if (!state.known)
        return text + u"正在查看已有的备份。"_s;
    if (state.lastGood.isEmpty())
        text += u"还没有完好的备份"_s;
    else
        text += u"最近一次完好的备份 %1（%2）"_s.arg(state.lastGood, copySizeText(state.size));
    // Nothing about the second place is said until a good copy exists.
    if (!state.secondFolder.isEmpty() && !state.lastGood.isEmpty()) {
        if (state.secondHas)
            text += u"，已另存到 %1"_s.arg(state.secondFolder);
        else if (state.secondProblem.isEmpty()) // not tried yet
            text += u"，另存位置 %1 还没有这份备份"_s.arg(state.secondFolder);
        else
            text += u"，未能另存到 %1：%2"_s.arg(state.secondFolder, state.secondProblem);
    }
    if (!state.trouble.isEmpty())
        text += u"；最近一次备份失败：%1"_s.arg(state.trouble);
    return text + u'。';
}
