/*
 * Reads the first worksheet of an .xlsx workbook into SheetCells. readXlsx loads the whole file
 * and opens it as a zip through ZipParts. It follows the r:id of workbook.xml's first sheet
 * through the workbook relationships to the sheet's part, then reads the optional shared strings
 * before the sheet. Each failure returns a refused SheetRead whose message comes from ZipParts or
 * from the parsers here.
 */
#include "xlsxreader.h"

#include "zipparts.h"

#include <QFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace sheets {
namespace {

const QByteArray EncryptedMagic = QByteArray::fromHex("d0cf11e0a1b11ae1"); // a protected workbook is a compound file
const QString RelationshipNamespace = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"_s;

QString damaged()
{
    return u"工作簿已损坏，无法读取"_s;
}

// The r:id of the first <sheet> in workbook.xml.
QString firstSheetId(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == "sheet"_L1)
            return xml.attributes().value(RelationshipNamespace, u"id"_s).toString();
    }
    return {};
}

// The part a relationship points to, as a name inside the zip.
QString relationshipTarget(const QByteArray &relationships, const QString &id)
{
    QXmlStreamReader xml(relationships);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == "Relationship"_L1 &&
            xml.attributes().value("Id"_L1) == id) {
            const QString target = xml.attributes().value("Target"_L1).toString();
            // A target starting with / is taken from the zip root; others are relative to xl/,
            // where workbook.xml lives, so "worksheets/sheet1.xml" becomes
            // "xl/worksheets/sheet1.xml".
            return target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
        }
    }
    return {};
}

// The text of an <si> or <is>: its <t> and the <t> of its runs, without phonetic guides.
QString stringItem(QXmlStreamReader &xml)
{
    QString text;
    // Called on the start tag of an <si> or <is>; reading stops at the matching end tag, leaving
    // the following items to the caller.
    const QString endName = xml.name().toString();
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == endName)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == "rPh"_L1)
            xml.skipCurrentElement();
        else if (xml.name() == "t"_L1)
            text += xml.readElementText();
    }
    return text;
}

std::optional<QStringList> sharedStrings(const QByteArray &part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == "si"_L1)
            strings.append(stringItem(xml));
    }
    if (xml.hasError())
        return std::nullopt;
    return strings;
}

// "BC12" as a zero-based row and column; nothing when it is not a cell reference.
std::optional<std::pair<quint32, quint32>> cellPosition(QStringView reference)
{
    quint64 column = 0;
    qsizetype at = 0;
    // At most three letters are taken: "BC12" gives column 2×26+3 = 55, zero-based 54, and row 11;
    // "ABCD1" leaves "D1", which is no number, so it is refused.
    for (; at < reference.size() && reference[at] >= u'A' && reference[at] <= u'Z' && at < 3; ++at)
        column = column * 26 + (reference[at].unicode() - u'A' + 1);
    bool ok = false;
    const quint32 row = reference.mid(at).toUInt(&ok);
    if (at == 0 || !ok || row == 0)
        return std::nullopt;
    return std::pair{row - 1, quint32(column - 1)};
}

QString cellValue(QXmlStreamReader &xml, const QStringList &strings, bool &valid)
{
    const QString type = xml.attributes().value("t"_L1).toString();
    QString value;
    // Keeps the <is> or <v> text and skips every other child, such as a formula's <f>, so a
    // formula cell yields its stored value.
    while (xml.readNextStartElement()) {
        if (xml.name() == "is"_L1) {
            value = stringItem(xml);
        } else if (xml.name() == "v"_L1) {
            value = xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Error cells (t="e") read as empty; every other type but "s" returns the text as written.
    if (type != "s"_L1)
        return type == "e"_L1 ? QString() : value;
    bool ok = false;
    const qsizetype index = value.toLongLong(&ok);
    // valid is written only for shared-string cells: an index that is no number or lies outside
    // the table, such as 5 with three strings, marks the sheet damaged.
    valid = ok && index >= 0 && index < strings.size();
    return valid ? strings[index] : QString();
}

SheetRead sheetCells(const QByteArray &part, const QStringList &strings)
{
    SheetCells cells;
    QXmlStreamReader xml(part);
    quint32 row = 0;
    quint32 nextColumn = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == "row"_L1) {
            const quint32 numbered = xml.attributes().value("r"_L1).toUInt();
            row = numbered > 0 ? numbered - 1 : row + 1;
            nextColumn = 0;
        } else if (xml.name() == "c"_L1) {
            const auto position = cellPosition(xml.attributes().value("r"_L1));
            // A cell without a usable reference goes just right of the previous cell in its row.
            const quint32 column = position ? position->second : nextColumn;
            const quint32 cellRow = position ? position->first : row;
            bool valid = true;
            const QString text = cellValue(xml, strings, valid);
            if (!valid)
                return refused(damaged());
            if (!cells.set(cellRow, column, text))
                break;
            nextColumn = column + 1;
        }
    }
    // An XML error counts as damage unless SheetCells reports too many rows.
    if (xml.hasError() && !cells.tooManyRows())
        return refused(damaged());
    return cells.result();
}

} // namespace

SheetRead readXlsx(const QString &path)
{
    QFile file(path);
    if (file.size() > MaxFileBytes)
        return refused(fileTooLargeError());
    if (!file.open(QIODevice::ReadOnly))
        return refused(u"无法打开文件"_s);
    const QByteArray bytes = file.readAll();
    // Checked before the zip is opened, which would otherwise report such a file as not being an
    // .xlsx at all.
    if (bytes.startsWith(EncryptedMagic))
        return refused(passwordError());
    QString error;
    const std::unique_ptr<ZipParts> zip = ZipParts::open(bytes, error);
    if (!zip)
        return refused(error);
    const std::optional<QByteArray> workbook = zip->read("xl/workbook.xml", error);
    // The relationships are read only when workbook.xml was, so one check covers both and error
    // holds whichever reason came first.
    const std::optional<QByteArray> relationships =
        workbook ? zip->read("xl/_rels/workbook.xml.rels", error) : std::nullopt;
    if (!relationships)
        return refused(error);
    const QString sheetPart = relationshipTarget(*relationships, firstSheetId(*workbook));
    if (sheetPart.isEmpty())
        return refused(u"工作簿中没有可读的工作表"_s);
    QStringList strings;
    if (zip->has("xl/sharedStrings.xml")) {
        const std::optional<QByteArray> part = zip->read("xl/sharedStrings.xml", error);
        const std::optional<QStringList> read = part ? sharedStrings(*part) : std::nullopt;
        // A failed read leaves its reason in error; a parse failure leaves error empty, so
        // damaged() is reported.
        if (!read)
            return refused(error.isEmpty() ? damaged() : error);
        strings = *read;
    }
    const std::optional<QByteArray> sheet = zip->read(sheetPart.toUtf8().constData(), error);
    if (!sheet)
        return refused(error);
    // The strings are passed even when empty, so any t="s" cell in a workbook without the table is
    // refused as damaged.
    return sheetCells(*sheet, strings);
}

} // namespace sheets
