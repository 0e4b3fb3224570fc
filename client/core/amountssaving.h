#pragma once

#include <QString>
#include <QStringList>

namespace awards {

// What one save of the amounts grid achieved, for the notice that ends it.
struct AmountsSaved
{
    int sent = 0;            // update requests handed to the server
    int refusedByServer = 0; // refusals that came back while saving
    QStringList unsaved;     // rows not sent, each as "<level>（<why>）"
};

// Why a grid row cannot be sent; empty when it can.
QString unsavedReason(const QString &id, const QString &amount);

// How many levels were saved and which were not, then the request to reconnect.
QString amountsSavedNotice(const AmountsSaved &saved);

} // namespace awards
