#pragma once

#include "reportperiod.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Reads the awards of a period for the report, between two reads of 工作类别表. Replies carry
// no request number and an empty result gets none at all, so the first work-category reply marks
// where the report's answers begin (and brings the current levels), the second where they end.
// The replies in between are taken before the pages see them (take()), so the award page keeps
// what it shows. A read given up for want of an answer is still answered later, in order: its
// replies are taken and dropped, and a read started after it waits behind them.
class ReportRead final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportRead)

public:
    // Hands a request to the connection; false when it cannot go.
    using Sender = std::function<bool(const QString &request)>;

    explicit ReportRead(Sender send, QObject *parent = nullptr);

    // False, with nothing sent, when a read is under way or the connection is closed.
    bool start(const awards::ReportPeriod &period);
    // True for a reply that answers the read under way; it then belongs to no page.
    bool take(const QByteArray &reply);
    // The connection was renewed: it answers nothing sent on the old one.
    void interrupt();
    // Someone else asked for 工作类别表 (the greeting does): its answer, still to come, is no fence.
    void categoriesAskedElsewhere() { ++m_othersCategories; }
    bool running() const { return m_wanted; }
    // How long to wait for the server before giving up.
    void setTimeout(int milliseconds) { m_timer.setInterval(milliseconds); }

Q_SIGNALS:
    // The fields of the award reply (eight per row, none for an empty period) and the levels.
    void arrived(const QList<QByteArray> &fields, const QStringList &levels);
    void failed(const QString &reason);

private:
    enum class Stage
    {
        FirstFence,
        Awards,
        LastFence
    };

    void finish();
    void giveUp(const QString &reason);

    Sender m_send;
    QList<Stage> m_reads; // sent and not fully answered, the oldest first
    bool m_wanted = false; // the newest of them is waited for
    QList<QByteArray> m_fields;
    QStringList m_levels;
    QString m_refusal;
    qsizetype m_othersCategories = 0;
    QTimer m_timer;
};
