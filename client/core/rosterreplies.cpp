/*
 * Turns the GBK bytes of roster-related replies into strings. decodedFields splits a reply on its
 * separator and decodes each piece leniently. The parsers then group the pieces into fixed-width
 * rows and drop an incomplete tail.
 */
#include "rosterreplies.h"

#include "fields.h"
#include "gbk.h"
#include "protocol.h"

namespace roster {
namespace {

QStringList decodedFields(QByteArrayView reply, const QString &separator)
{
    const QList<QByteArray> pieces = fields::splitFields(reply, proto::bytes(separator));
    QStringList result;
    result.reserve(pieces.size());
    for (const QByteArray &piece : pieces)
        result.append(gbk::decodeLenient(piece));
    return result;
}

} // namespace

QList<RosterLine> parseRosterReply(QByteArrayView reply)
{
    const QStringList values = decodedFields(reply, proto::sep::Roster);
    QList<RosterLine> lines;
    lines.reserve(values.size() / RosterColumnCount);
    // The condition stops before a partial row: 20 values give two rows of nine, and the last two
    // values are dropped.
    for (qsizetype row = 0; (row + 1) * RosterColumnCount <= values.size(); ++row) {
        RosterLine &line = lines.emplace_back();
        for (int column = 0; column < RosterColumnCount; ++column)
            line[column] = values[row * RosterColumnCount + column];
    }
    return lines;
}

WorkCategories parseWorkCategories(QByteArrayView reply)
{
    constexpr int Width = 5;
    const QStringList values = decodedFields(reply, proto::sep::WorkCategories);
    WorkCategories categories;
    for (qsizetype at = 0; at + Width <= values.size(); at += Width) {
        const auto add = [](QStringList &list, const QString &value) {
            if (!value.isEmpty())
                list.append(value);
        };
        // A complete row counts even when all its values are empty, so a reply of blank rows is
        // told apart from one with no rows.
        ++categories.rowCount;
        add(categories.posts, values[at]);
        add(categories.groups, values[at + 1]);
        add(categories.duties, values[at + 2]);
        // A level needs a name; its amount goes through amountValue, so "500元" gives 500.
        if (!values[at + 3].isEmpty())
            categories.levels.append({values[at + 3], amountValue(values[at + 4])});
    }
    return categories;
}

int amountValue(QStringView text)
{
    // Only ASCII digits count; text starting with anything else gives an empty view, which toInt
    // reads as 0.
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9')
        ++digits;
    // The server keeps amounts to nine digits; anything longer reads as 0 rather than wrapping.
    return text.first(digits).toInt();
}

QStringList parseNameList(QByteArrayView reply)
{
    return decodedFields(reply, proto::sep::NameList);
}

QStringList parseNoPostNames(QByteArrayView reply)
{
    const QByteArray &marker = proto::bytes(proto::reply::NoPostNames);
    // sliced skips the marker; a reply that does not start with it gives no names.
    return reply.startsWith(marker) ? parseNameList(reply.sliced(marker.size())) : QStringList{};
}

} // namespace roster
