#pragma once

class QCoreApplication;

// Loads Qt's own Chinese texts (qtbase_zh_CN) so that standard dialogs and buttons read
// 是/否/确定/保存/取消 in the Chinese windows. False when the translation is not installed;
// the program then goes on with Qt's English texts.
bool installQtChinese(QCoreApplication &application);
