#pragma once

#include <QString>

struct FirstStartResult
{
    bool ready = false; // user/sys_setup.dgg is there
    QString message;    // what was done, or why not
};

// An installed client's user/sys_setup.dgg: copied from the installed template when it is not
// there yet. A file that is there is never touched, so the user's settings survive updates.
FirstStartResult prepareUserSettings(const QString &runDirectory, const QString &templateDirectory);
