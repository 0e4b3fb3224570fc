/*
 * Reads back the first worksheet of an .xlsx file as text by running the external unzip -p for
 * xl/sharedStrings.xml and xl/worksheets/sheet1.xml, then scanning both with QXmlStreamReader.
 * Shared strings are read first so that cells typed "s" can be resolved by index. Each row element
 * opens a row, each c element sets the column from its reference and pads gaps with empty cells,
 * and each v fills that cell. Failures from unzip and the XML reader are appended to
 * XlsxSheet::error instead of stopping the read.
 */
#include "xlsxsheet.h"

#include <QProcess>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

QByteArray member(const QString &path, const QString &name, QString &error)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, path, name});
    // Allows 30 seconds; on failure the message is appended, but whatever unzip wrote to stdout,
    // possibly nothing, is still returned.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        error += u"cannot read "_s + name + u" from "_s + path + u"; "_s;
    return unzip.readAllStandardOutput();
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Several t runs inside one si are joined into a single entry.
        if (reader.isStartElement() && reader.name() == u"si")
            strings.append(QString());
        else if (reader.isStartElement() && reader.name() == u"t" && !strings.isEmpty())
            strings.last() += reader.readElementText();
    }
    return strings;
}

// "C12" -> column 2 (from 0).
int columnOf(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        // Base-26 with A as 1: "AB12" gives 1*26+2 = 28, and the digit stops the loop, so the
        // result is 27.
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

} // namespace

XlsxSheet readXlsxSheet(const QString &path)
{
    XlsxSheet sheet;
    const QStringList strings = sharedStrings(member(path, u"xl/sharedStrings.xml"_s, sheet.error));
    QXmlStreamReader reader(member(path, u"xl/worksheets/sheet1.xml"_s, sheet.error));
    int column = 0;
    bool shared = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"row") {
            sheet.rows.append(QStringList());
            sheet.numberCells.append(QList<bool>());
        } else if (reader.name() == u"c" && !sheet.rows.isEmpty()) {
            column = columnOf(reader.attributes().value(u"r"_s));
            shared = reader.attributes().value(u"t"_s) == u"s";
            while (sheet.rows.last().size() <= column) {
                sheet.rows.last().append(QString());
                sheet.numberCells.last().append(false);
            }
        } else if (reader.name() == u"v" && !sheet.rows.isEmpty()) {
            const QString value = reader.readElementText();
            // strings.value() yields an empty string for an index outside the shared-string list.
            sheet.rows.last()[column] = shared ? strings.value(value.toInt()) : value;
            sheet.numberCells.last()[column] = !shared;
        }
    }
    if (reader.hasError())
        sheet.error += reader.errorString();
    return sheet;
}
