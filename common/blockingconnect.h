#pragma once

#include <QString>

class MessageClient;

// For programs without a window (tests, benchmarks, tools): opens the connection and returns when
// it is open or has failed, running this thread's events meanwhile. The client never uses it.
bool connectAndWait(MessageClient &client, const QString &address, quint16 port, int timeoutMs = 3000);
