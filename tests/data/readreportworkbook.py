# Reads a report workbook back with openpyxl and prints what a spreadsheet user would see.
import re, sys, zipfile, openpyxl
path = sys.argv[1]
book = openpyxl.load_workbook(path)
print("sheets", "|".join(book.sheetnames))
table = book["奖励汇总"]
print("frozen", table.freeze_panes)
print("header", "|".join(str(c.value) for c in table[1]))
print("first", "|".join(str(c.value) for c in table[2]))
print("types", "|".join(type(c.value).__name__ for c in table[2]))
last = next(row for row in range(table.max_row, 0, -1) if table.cell(row, 1).value == "合计")
print("totals", "|".join(str(c.value) for c in table[last]))
# What stands under the table, and the print header.
print("under", "|".join(str(table.cell(row, 1).value) for row in range(last + 1, table.max_row + 1)))
print("page header", table.oddHeader.center.text, "|", table.oddHeader.right.text)
print("widths", table.column_dimensions["A"].width, table.column_dimensions["F"].width)
print("levels", "|".join(str(c.value) for c in book["图表"]["A"][:3]))
names = zipfile.ZipFile(path).namelist()
print("charts", "|".join(sorted(n for n in names if n.startswith("xl/charts/"))))
chart = zipfile.ZipFile(path).read("xl/charts/chart1.xml").decode()
print("bar", "c:barDir val=\"bar\"" in chart, "'奖励汇总'!$A$2:$A$" in chart)
# Which way the first chart's axes run (minMax: as drawn by default).
def orientation(axis):
    found = re.search(r"<c:" + axis + r">.*?<c:orientation val=\"(\w+)\"", chart, re.S)
    return found.group(1) if found else "none"
print("axes", "categories", orientation("catAx"), "values", orientation("valAx"))
# How each sheet prints: an absent fitToWidth or fitToHeight means one page.
for sheet in book.worksheets:
    setup = sheet.page_setup
    pages = lambda value: 1 if value is None else value
    print("print", sheet.title, setup.orientation, setup.paperSize, sheet.sheet_properties.pageSetUpPr.fitToPage,
          pages(setup.fitToWidth), pages(setup.fitToHeight))
