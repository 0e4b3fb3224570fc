#pragma once

#include "reportperiod.h"

#include <QByteArray>
#include <QHash>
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
// replies are taken and dropped, and a read started after it waits behind them. The same fences
// serve a look-up of the posts on a semester's roster.
class ReportRead final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportRead)

public:
    // Hands a request to the connection; false when it cannot go.
    using Sender = std::function<bool(const QString &request)>;
    // Name to 职务, as the roster has it; of a school year the later semester's.
    using Posts = QHash<QString, QString>;

    explicit ReportRead(Sender send, QObject *parent = nullptr);

    // False, with nothing sent, when a read is under way or the connection is closed.
    bool start(const awards::ReportPeriod &period);
    // Reads the posts of the semester's roster; postsArrived answers it. False when nothing went.
    bool lookUpPosts(const QString &semester);
    // True for a reply that answers a read under way; it then belongs to no page.
    bool take(const QByteArray &reply);
    // The connection was renewed: it answers nothing sent on the old one.
    void interrupt();
    // Someone else asked for 工作类别表 (the greeting does): its answer, still to come, is no fence.
    void categoriesAskedElsewhere() { ++m_othersCategories; }
    bool running() const { return m_wanted; }
    // How long to wait for the server before giving up.
    void setTimeout(int milliseconds) { m_timer.setInterval(milliseconds); }

Q_SIGNALS:
    // The fields of the award reply (eight per row, none for an empty period), the levels and the
    // posts of the period's roster.
    void arrived(const QList<QByteArray> &fields, const QStringList &levels, const ReportRead::Posts &posts);
    void failed(const QString &reason);
    void postsArrived(const ReportRead::Posts &posts);

private:
    struct Pending
    {
        bool report = true;  // else a look-up of posts
        qsizetype asked = 0; // requests between the fences
        bool fenced = false; // the first fence has come
        qsizetype answered = 0;
    };

    bool sendFenced(const QStringList &requests, bool report);
    void finish();
    void giveUp(const QString &reason);

    Sender m_send;
    QList<Pending> m_reads; // sent and not fully answered, the oldest first
    bool m_wanted = false;  // the newest report read is waited for
    QList<QByteArray> m_fields;
    QStringList m_levels;
    Posts m_posts;
    QString m_refusal;
    qsizetype m_othersCategories = 0;
    QTimer m_timer;
};
