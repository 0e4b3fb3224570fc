#pragma once

#include "importpreview.h"

#include <QHash>
#include <QObject>

class ClientSession;
class PacedSequence;

// Enters the roster rows of a file: reads it into the preview, checks the rows against the work
// categories and the current semester's roster as they arrive, and sends the rows kept, one
// 插入姓名 request per row and interval, as the clipboard import does. The server answers a
// stored row with nothing and a refused one with its reason; as it answers in order, a reason
// belongs to the row sent last before it.
class RosterFileImport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterFileImport)

public:
    explicit RosterFileImport(ClientSession &session, QObject *parent = nullptr);

    // Reads the file into the preview and asks for the semester's roster; the reason, for the
    // user, when the file cannot be imported (the preview is then empty).
    QString load(const QString &path);
    void clear();
    ImportPreview &preview() { return *m_preview; }
    bool hasRows() const { return m_preview->rowCount() > 0; }

    // Sends the kept rows; false when no row is kept.
    bool start(int interval);
    bool isRunning() const;
    // What the last run stored and refused, in words; empty before a run.
    QString summary() const;

Q_SIGNALS:
    void rosterReadSent(); // the roster page's table is refilled by the answer
    void progressed(qsizetype sent, qsizetype kept);
    void finished();
    void summaryChanged();

private:
    void takeRoster(const QByteArray &reply);
    void takeRefusal(const QString &reason);
    void finish();

    ClientSession &m_session;
    ImportPreview *const m_preview;
    PacedSequence *const m_rows;
    QList<int> m_sent;              // preview rows sent by the last run, in order
    QHash<int, QString> m_refusals; // preview row → the server's reason
    bool m_finished = false;
};
