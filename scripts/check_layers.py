#!/usr/bin/env python3
"""Fails when a library of src/ includes or links a library above it.

The order, lowest first, is the one in the README's Development section; app and scenes are one
library. The program itself (src/app/main.cpp, target vantello) stands above every library and
connects them at start-up. The self-update program (updater, with its own library) is a program
too: it stands above the libraries up to platform, and no other folder may reach it. Run from
anywhere; prints each upward include or link and exits 1 when there is one.
"""
import os
import re
import sys

ORDER = ["platform_shims", "core", "guidetables", "domain", "catalogue", "storage", "windows", "server", "download", "platform",
         "managers", "app", "qa"]
RANK = {name: rank for rank, name in enumerate(ORDER)}
RANK["scenes"] = RANK["app"]
# Programs of their own: above what they link, reached by no library.
PROGRAMS = {"updater": RANK["platform"] + 0.5}
RANK.update(PROGRAMS)

INCLUDE = re.compile(r'\s*#\s*include\s*[<"]([a-z_]+)/')
LINKED = re.compile(r'\bvtl_([a-z_]+)\b')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".mm")
PROGRAM_SOURCE = os.path.join("app", "main.cpp")
PROGRAM_TARGET = re.compile(r'\(\s*vantello\b')


def upward(folder, name):
    if name in PROGRAMS:
        return name != folder
    return name in RANK and RANK[name] > RANK[folder]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    found = []
    for folder in sorted(RANK):
        for path, _, files in os.walk(os.path.join(root, folder)):
            for file in sorted(files):
                full = os.path.join(path, file)
                shown = os.path.relpath(full, os.path.join(root, ".."))
                if os.path.relpath(full, root) == PROGRAM_SOURCE:
                    continue
                with open(full, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        if file.endswith(SOURCES):
                            match = INCLUDE.match(line)
                            names = [match.group(1)] if match else []
                        elif file == "CMakeLists.txt" and not PROGRAM_TARGET.search(line):
                            names = LINKED.findall(line.split("#", 1)[0])
                        else:
                            names = []
                        for name in names:
                            if upward(folder, name):
                                found.append(f"{shown}:{number}: {folder} reaches {name} above it: {line.strip()}")
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} upward dependencies; the order is in the README's Development section", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
