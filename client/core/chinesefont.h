#pragma once

#include <QString>
#include <QStringList>

// Which installed family draws the Chinese texts the widget styles do not draw themselves (charts,
// the PDF): on Windows the system's own Chinese UI font, on Linux the CJK font the package
// depends on (or another common one). Nothing is bundled with the programs.
enum class FontSystem
{
    Linux,
    Windows
};

// The first preferred family that is installed, else the first installed Simplified Chinese one;
// empty when there is none (Qt's fallback then does what it can).
QString chineseFontFamily(const QStringList &installedChineseFamilies, FontSystem system);

constexpr FontSystem thisFontSystem()
{
#if defined(Q_OS_WIN)
    return FontSystem::Windows;
#else
    return FontSystem::Linux;
#endif
}
