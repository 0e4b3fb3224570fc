#!/usr/bin/python3
"""Writes the client's roster template: an .xls workbook (BIFF8 in a compound document) with the
roster header and two sample rows. The client carries the bytes as a resource and writes them out
unchanged, so run this again only when the template itself must change.

    /usr/bin/python3 scripts/make_roster_template.py [output.xls]
"""
import os
import sys

import xlwt

HEADER = ["姓名", "职务", "学科组", "兼任", "年度", "录入者", "权限", "密码"]
SAMPLES = [
    ["姓名一", "非职务教师", "综合组", "无", "2017A", "录入者姓名", "无", "姓名一"],
    ["姓名一", "教导处主任", "数学组", "无", "2017A", "录入者姓名", "无", "姓名一"],
]
# Column widths in characters; a Chinese character counts as two.
WIDTHS = [12, 14, 12, 8, 10, 14, 8, 12]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "打开的模板文件.xls")

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("教师名单")
    bold = xlwt.easyxf("font: bold on")
    text = xlwt.easyxf("", num_format_str="@")  # cells stay text, so 2017A is never read as a number
    for column, width in enumerate(WIDTHS):
        sheet.col(column).width = width * 256
    for column, title in enumerate(HEADER):
        sheet.write(0, column, title, bold)
    for row, values in enumerate(SAMPLES, start=1):
        for column, value in enumerate(values):
            sheet.write(row, column, value, text)
    book.save(output)


if __name__ == "__main__":
    main()
