#pragma once

#include "rosterreplies.h"
#include "workbookfile.h"

namespace roster {

// The roster lines as an .xlsx in the template's column order, without 密码 (and without the key,
// which a new semester's import gives anew): a school edits it and imports it again. The names in
// pinyin order, printed across the page and one page wide.
exports::WorkbookResult writeRosterWorkbook(const QString &path, const QList<RosterLine> &lines);

} // namespace roster
