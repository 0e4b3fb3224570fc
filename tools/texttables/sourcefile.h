#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The text of a generated C++ source: a header line, then arrays of numbers.
class SourceFile final
{
public:
    explicit SourceFile(const char *include);

    template <typename Number> void array(const char *type, const char *name, const std::vector<Number> &values)
    {
        std::vector<unsigned> numbers(values.begin(), values.end());
        writeArray(type, name, numbers);
    }
    void line(const QByteArray &text);
    bool save(const QString &path) const;

private:
    void writeArray(const char *type, const char *name, const std::vector<unsigned> &values);

    QByteArray m_text;
};
