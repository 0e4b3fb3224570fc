/*
 * Turns CSV or tab-separated bytes into SheetCells. The bytes are decoded as UTF-8, with an
 * optional BOM, or else as GBK. The separator is chosen from the first line, and one pass splits
 * quoted and plain cells. Failures come back as refused reads.
 */
#include "csvreader.h"

#include "gbk.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace sheets {
namespace {

std::optional<QString> decodeText(const QByteArray &bytes)
{
    const QByteArray bom("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The BOM is stripped before decoding. A file with a BOM that fails UTF-8 is refused, while
    // one without a BOM falls back to GBK of the whole bytes.
    const QByteArrayView body = bytes.startsWith(bom) ? QByteArrayView(bytes).sliced(bom.size()) : bytes;
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    if (bytes.startsWith(bom))
        return std::nullopt;
    return gbk::decode(bytes);
}

QChar separatorOf(const QString &text)
{
    const QStringView firstLine = QStringView(text).left(text.indexOf(u'\n'));
    // A first line "a\tb" gives tab; "a,b\tc" gives comma, since any comma wins.
    return !firstLine.contains(u',') && firstLine.contains(u'\t') ? u'\t' : u',';
}

} // namespace

SheetRead parseCsv(const QByteArray &bytes)
{
    // A NUL byte refuses the file before any decoding is tried.
    const std::optional<QString> decoded = bytes.contains('\0') ? std::nullopt : decodeText(bytes);
    if (!decoded)
        return refused(u"文件不是表格文件（CSV 须为 UTF-8 或 GBK 编码的文本）"_s);
    const QString &text = *decoded;
    const QChar separator = separatorOf(text);
    SheetCells cells;
    quint32 row = 0;
    quint32 column = 0;
    QString cell;
    bool quoted = false;
    // endCell hands the cell to cells.set and empties it; a false from set ends the read at once
    // with cells.result().
    const auto endCell = [&] { return cells.set(row, column++, std::exchange(cell, QString())); };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (quoted) {
            if (c != u'"')
                cell += c;
            else if (at + 1 < text.size() && text[at + 1] == u'"')
                cell += text[++at];
            else
                quoted = false;
        } else if (c == u'"') {
            // A quote outside quoting opens it even mid-cell, and earlier text stays: x"y,z" reads
            // as the one cell xy,z.
            quoted = true;
        } else if (c == separator) {
            if (!endCell())
                return cells.result();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one line end, so Windows files do not gain empty rows.
            if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
                ++at;
            if (!endCell())
                return cells.result();
            ++row;
            column = 0;
        } else {
            cell += c;
        }
    }
    if (quoted)
        return refused(u"CSV 文件不完整：引号没有结束"_s);
    // The last cell is stored even after a final line break, where it is an empty cell on the next
    // row.
    endCell();
    return cells.result();
}

SheetRead readCsv(const QString &path)
{
    QFile file(path);
    // The size is checked before opening. A missing file passes that check and is then refused by
    // open.
    if (file.size() > MaxFileBytes)
        return refused(fileTooLargeError());
    if (!file.open(QIODevice::ReadOnly))
        return refused(u"无法打开文件"_s);
    return parseCsv(file.readAll());
}

} // namespace sheets
