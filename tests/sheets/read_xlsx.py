#!/usr/bin/env python3
"""Prints a workbook's first sheet for the tests, one item a line:
sheet <title> / freeze <cell> / width <column> <width> /
cell <coordinate> <type> <number format> <value> [<cached value>]
(tab-separated; type s text, n number, d date as yyyy-mm-dd, f formula)."""
import sys
import openpyxl

path = sys.argv[1]
ws = openpyxl.load_workbook(path).active
cached = openpyxl.load_workbook(path, data_only=True).active
print("sheet\t" + ws.title)
print("freeze\t" + (ws.freeze_panes or ""))
for letter, dim in sorted(ws.column_dimensions.items()):
    if dim.width:
        print("width\t%s\t%.2f" % (letter, dim.width))
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        if c.data_type == "f":
            value = cached[c.coordinate].value
            print("cell\t%s\tf\t%s\t%s\t%r" % (c.coordinate, c.number_format, c.value, value))
        elif c.is_date:
            print("cell\t%s\td\t%s\t%s" % (c.coordinate, c.number_format, c.value.date().isoformat()))
        elif c.data_type == "n":
            print("cell\t%s\tn\t%s\t%r" % (c.coordinate, c.number_format, c.value))
        else:
            text = str(c.value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
            print("cell\t%s\ts\t%s\t%s" % (c.coordinate, c.number_format, text))
