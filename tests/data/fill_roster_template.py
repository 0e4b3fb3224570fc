#!/usr/bin/python3
"""Fills the roster template as a school would: the template's header and samples read with xlrd,
written again with xlwt together with the rows given as tab-separated lines on standard input.
A value that reads as a whole number is written as a number, as a spreadsheet program keeps it.

    /usr/bin/python3 tests/data/fill_roster_template.py TEMPLATE.xls OUTPUT.xls < rows.txt
"""
import sys

import xlrd
import xlwt


def main():
    template = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    rows = [template.row_values(r) for r in range(template.nrows)]
    rows += [line.rstrip("\n").split("\t") for line in sys.stdin.buffer.read().decode("utf-8").splitlines()]
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("教师名单")
    book.add_sheet("说明").write(0, 0, "第二张表不导入")
    for r, values in enumerate(rows):
        for c, value in enumerate(values):
            if value == "":
                continue
            sheet.write(r, c, int(value) if value.isdigit() else value)
    book.save(sys.argv[2])


if __name__ == "__main__":
    main()
