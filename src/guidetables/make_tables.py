#!/usr/bin/env python3
"""Makes the rows of the guide-link tables from their CSV files:

    make_tables.py OUT_HEADER TABLE_DIR

Each table is one CSV file in TABLE_DIR (a header line, then one line of five values per row, in
table order); OUT_HEADER gets one array of rows per table. A malformed file fails the build, naming
the file and line. A file whose content would not change is not written again."""
import csv
import os
import re
import sys

# File, array name, header.
TABLES = [
    ("SdUsbGuideList.csv", "SD_USB_GUIDE_ROWS",
     ["region", "brand", "language", "developmentLink", "productionLink"]),
    ("PlatformGuideList.csv", "PLATFORM_GUIDE_ROWS", ["region", "brand", "displayName", "platform", "guideKey"]),
    ("SystemGuideList.csv", "SYSTEM_GUIDE_ROWS", ["region", "brand", "displayName", "platform", "guideKey"]),
]
REGION = re.compile(r"[A-Z]{2}")
BRAND = re.compile(r"[012]")


def literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def rows_of(path, header):
    with open(path, encoding="utf-8", newline="") as f:
        lines = list(csv.reader(f))
    if not lines or lines[0] != header:
        sys.exit("%s:1: the header must be %s" % (path, ",".join(header)))
    rows = []
    for number, row in enumerate(lines[1:], 2):
        if len(row) != 5 or not all(row):
            sys.exit("%s:%d: a row holds five values, none empty" % (path, number))
        if not REGION.fullmatch(row[0]) or not BRAND.fullmatch(row[1]):
            sys.exit("%s:%d: a row starts with a region code and a brand number 0, 1 or 2" % (path, number))
        rows.append(row)
    if not rows:
        sys.exit("%s: no rows" % path)
    return rows


def main():
    out, folder = sys.argv[1], sys.argv[2]
    text = ["// Made by make_tables.py from the tables' CSV files; edit those.", "#pragma once", "",
            "namespace guidetables {", ""]
    for name, array, header in TABLES:
        rows = rows_of(os.path.join(folder, name), header)
        text.append("constexpr const char* %s[][5] = {" % array)
        text += ["    {%s}," % ", ".join(literal(value) for value in row) for row in rows]
        text += ["};", ""]
    text += ["} // namespace guidetables", ""]
    data = "\n".join(text).encode("utf-8")
    try:
        with open(out, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
