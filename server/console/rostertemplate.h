#pragma once

#include <QString>

// The roster template the server hands out: an Office Open XML workbook with one sheet "Sheet1",
// the header 姓名 职务 年度 and four sample rows, stored under the .xls name the clients know.
struct TemplateWriteResult
{
    bool ok = false;
    QString error; // why the file could not be written
};

// <run directory>/server/导入教师名单模板.xls
QString rosterTemplatePath(const QString &runDirectory);

// Writes the workbook to `path`, replacing an existing file only once the new one is complete.
[[nodiscard]] TemplateWriteResult writeRosterTemplate(const QString &path);
