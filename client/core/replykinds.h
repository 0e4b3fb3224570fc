#pragma once

#include <QByteArrayView>

// What a reply from the server answers, as the router recognises it.
enum class ReplyKind
{
    NoPostNames,    // begins with "####非职务名单##" and ends with "##"
    WorkCategories, // ends with "AA"
    NameList,       // ends with "##"
    Roster,         // ends with "◆◆"
    Awards,         // ends with "$$"
    BackupStatus,   // begins with "备份情况："; the folder it names may hold another reply's words
    Greeting,       // contains "服务器端的年度"
    SetupAccepted,  // ends with "系统设置连接中！"
    LoginSuccess,   // ends with "用户登录_成功"
    LoginFailure,   // ends with "用户登录_失败"
    Amounts,        // ends with "$奖励金额$"
    Setup,          // contains "#setup#"
    SetupRefused,   // "系统设置连接失败！": the initialization password was wrong
    DuplicateName,  // "本学期姓名重复了！"
    Refused,        // begins with "操作被拒绝：", the server's refusal
    Unknown,        // anything else: ignored
};

// The first rule that matches, in the fixed order of the kinds above (the refusal and the no-post
// names first: no other reply begins with their markers). List replies are recognised by ending
// with their separator at a character boundary, so a value that merely contains another reply's
// marker ("AA级", a name with "##") cannot divert a reply.
ReplyKind classifyReply(QByteArrayView reply);
