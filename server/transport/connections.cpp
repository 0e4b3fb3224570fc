/*
 * Holds one Connection per client number; pointers from find stay valid only until the hash
 * changes.
 */
#include "connections.h"

void Connections::open(quint64 client, const QString &address)
{
    // insert replaces any earlier entry for the same client number.
    m_connections.insert(client, Connection{address, {}, false, false});
}

void Connections::close(quint64 client)
{
    m_connections.remove(client);
}

Connection *Connections::find(quint64 client)
{
    const auto it = m_connections.find(client);
    return it == m_connections.end() ? nullptr : &it.value();
}
