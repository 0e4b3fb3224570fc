/*
 * Gathers the generated C++ text in m_text, opened by a do-not-edit line and one include, and
 * writes it out in one step.
 */
#include "sourcefile.h"

#include <QSaveFile>

SourceFile::SourceFile(const char *include)
{
    m_text = "// Written by tavrelo_text_tables at build time; not to be edited.\n#include \"" + QByteArray(include) +
             "\"\n\n";
}

void SourceFile::line(const QByteArray &text)
{
    m_text += text + '\n';
}

void SourceFile::writeArray(const char *type, const char *name, const std::vector<unsigned> &values)
{
    m_text += QByteArray(type) + ' ' + name + "[] = {";
    for (std::size_t at = 0; at < values.size(); ++at) {
        // Twelve hex values go on each line: 13 values give one line of 12 and one of 1.
        m_text += at % 12 == 0 ? "\n    " : " ";
        m_text += "0x" + QByteArray::number(values[at], 16) + ',';
    }
    m_text += "\n};\n";
}

bool SourceFile::save(const QString &path) const
{
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed or short write leaves any file at
    // path unchanged.
    return file.open(QIODevice::WriteOnly) && file.write(m_text) == m_text.size() && file.commit();
}
