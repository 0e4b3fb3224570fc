#pragma once

#include <QString>

// Writes the GBK and GB18030 tables of common/codetables.h as this machine's converters (Qt with
// ICU) convert. Returns the reason when they cannot be had or held, else an empty text.
[[nodiscard]] QString writeCodeTables(const QString &path);
