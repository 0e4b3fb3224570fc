/*
 * Recognises a server reply by testing it against protocol markers converted to bytes: a prefix,
 * an ending at a character boundary, a contained occurrence, or exact equality. classifyReply
 * returns the kind of the first test that passes, so the order of the tests decides every reply
 * that could match several.
 */
#include "replykinds.h"

#include "fields.h"
#include "protocol.h"

namespace {

bool endsWith(QByteArrayView reply, const QString &marker)
{
    return fields::endsWithMarker(reply, proto::bytes(marker));
}

bool contains(QByteArrayView reply, const QString &marker)
{
    return fields::containsMarker(reply, proto::bytes(marker));
}

} // namespace

ReplyKind classifyReply(QByteArrayView reply)
{
    // Tested before any ending, so a refusal whose text happens to end in a list separator stays a
    // refusal.
    if (reply.startsWith(proto::bytes(proto::reply::Refused)))
        return ReplyKind::Refused;
    // These replies also end with the name-list separator, so this test must come before the
    // NameList one.
    if (reply.startsWith(proto::bytes(proto::reply::NoPostNames)) && endsWith(reply, proto::sep::NameList))
        return ReplyKind::NoPostNames;
    if (endsWith(reply, proto::sep::WorkCategories))
        return ReplyKind::WorkCategories;
    if (endsWith(reply, proto::sep::NameList))
        return ReplyKind::NameList;
    if (endsWith(reply, proto::sep::Roster))
        return ReplyKind::Roster;
    if (endsWith(reply, proto::sep::Awards))
        return ReplyKind::Awards;
    // Tested before the contained-marker tests, so a folder name in the status that holds the
    // greeting's or setup's words cannot divert it.
    if (reply.startsWith(proto::bytes(proto::reply::BackupStatus)))
        return ReplyKind::BackupStatus;
    if (contains(reply, proto::reply::Greeting))
        return ReplyKind::Greeting;
    if (endsWith(reply, proto::reply::SetupConnected))
        return ReplyKind::SetupAccepted;
    if (endsWith(reply, proto::reply::LoginSuccess))
        return ReplyKind::LoginSuccess;
    if (endsWith(reply, proto::reply::LoginFailure))
        return ReplyKind::LoginFailure;
    if (endsWith(reply, proto::sep::Amounts))
        return ReplyKind::Amounts;
    if (contains(reply, proto::sep::Setup))
        return ReplyKind::Setup;
    // Only an exact match counts here; the same words inside a longer reply fall through to
    // Unknown.
    if (reply == proto::bytes(proto::reply::SetupFailed))
        return ReplyKind::SetupRefused;
    if (reply == proto::bytes(proto::reply::Duplicate))
        return ReplyKind::DuplicateName;
    return ReplyKind::Unknown;
}
