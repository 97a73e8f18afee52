#!/usr/bin/env python3
"""Fails when the libraries of src/ break their order.

The order, lowest first, is the one of the README's "Map of the code" (listed there highest
first); each top folder is one library. The program itself (src/program, target vantello) stands
above every library and connects them at start-up. The self-update program (updater, with its own
library) is a program too: it stands above the libraries up to platform, and no other folder may
reach it.

Three rules, each line found is printed and the exit status is 1 when there is one:
- no library includes or links a library above it;
- the folders of one library include each other in one direction only: no cycle among sibling
  folders (managers/update and managers/vehicle, ...); a folder and its own subfolders count as
  one;
- only a program installs a process-wide context of a library below it: a library calls no
  installer of a lower library (a static or free function, or a member of a getInstance()
  singleton, that keeps a pointer to an interface `I...` it is handed).

Usage: check_layers.py [source folder], src/ of this repository by default.
"""
import os
import re
import sys

ORDER = ["platform_shims", "core", "guidetables", "domain", "catalogue", "storage", "windows", "server", "download",
         "platform", "managers", "qa", "app"]
RANK = {name: rank for rank, name in enumerate(ORDER)}
# Programs of their own: above what they link, reached by no library.
PROGRAMS = {"updater": RANK["platform"] + 0.5}
RANK.update(PROGRAMS)

# Folder cycles that predate the rule: the log writes its files through core/file and names
# core/http's transport codes, and both log through it.
KNOWN_FOLDER_CYCLES = [{"core/file", "core/http", "core/log"}]

INCLUDE = re.compile(r'\s*#\s*include\s*[<"]([a-z_]+)/')
INCLUDE_PATH = re.compile(r'\s*#\s*include\s*"([a-z_]+(?:/[A-Za-z0-9_]+)*)/[^/"]+"')
LINKED = re.compile(r'\bvtl_([a-z_]+)\b')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".mm")

CLASS = re.compile(r'^(?:class|struct)\s+(\w+)\b[^;]*$')
NAMESPACE = re.compile(r'^namespace\s+(\w+)\s*\{')
SINGLETON = re.compile(r'\bstatic\s+\w+\s*\*\s*getInstance\s*\(')
# A function that keeps a pointer to an interface it is handed.
STATIC_INSTALLER = re.compile(r'^\s+static\s+void\s+(\w+)\s*\(\s*I[A-Z]\w*\s*\*\s*\w*\s*\)')
MEMBER_INSTALLER = re.compile(r'^\s+(?:virtual\s+)?void\s+(\w+)\s*\(\s*I[A-Z]\w*\s*\*\s*\w*\s*\)')
FREE_INSTALLER = re.compile(r'^void\s+(\w+)\s*\(\s*I[A-Z]\w*\s*\*\s*\w*\s*\)\s*;')


def library_of(folder):
    """The library a folder (relative to the source root) belongs to: its top folder."""
    return folder.split("/", 1)[0]


def source_files(root):
    """(folder relative to root, top folder, file name, full path) of every file of the ranked folders."""
    for top in sorted(RANK):
        for path, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                yield os.path.relpath(path, root).replace(os.sep, "/"), top, file, os.path.join(path, file)


def read_lines(full):
    with open(full, encoding="utf-8", errors="replace") as text:
        return text.readlines()


def upward(folder, name):
    if name in PROGRAMS:
        return name != folder
    return name in RANK and RANK[name] > RANK[folder]


def upward_dependencies(root, files):
    found = []
    for _, top, file, full in files:
        shown = os.path.relpath(full, os.path.join(root, ".."))
        for number, line in enumerate(read_lines(full), 1):
            if file.endswith(SOURCES):
                match = INCLUDE.match(line)
                names = [match.group(1)] if match else []
            elif file == "CMakeLists.txt":
                names = LINKED.findall(line.split("#", 1)[0])
            else:
                names = []
            for name in names:
                if upward(top, name):
                    found.append(f"{shown}:{number}: {top} reaches {name} above it: {line.strip()}")
    return found


def sibling_edge(source, target):
    """The two sibling folders an include from `source` to `target` joins, or None when one folder
    holds the other or they lie in different libraries."""
    a, b = source.split("/"), target.split("/")
    common = 0
    while common < min(len(a), len(b)) and a[common] == b[common]:
        common += 1
    if common == len(a) or common == len(b):
        return None
    first, second = "/".join(a[:common + 1]), "/".join(b[:common + 1])
    if library_of(first) != library_of(second):
        return None
    return first, second


def strongly_connected(edges):
    """The groups of two or more folders that reach each other (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = set()
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.add(other)
                if other == node:
                    break
            if len(group) > 1:
                groups.append(group)

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def folder_cycles(root, files):
    edges, where = {}, {}
    for folder, _, file, full in files:
        if not file.endswith(SOURCES):
            continue
        for number, line in enumerate(read_lines(full), 1):
            match = INCLUDE_PATH.match(line)
            if not match:
                continue
            edge = sibling_edge(folder, match.group(1))
            if edge:
                edges.setdefault(edge[0], set()).add(edge[1])
                where.setdefault(edge, f"{os.path.relpath(full, os.path.join(root, '..'))}:{number}")
    found = []
    for group in strongly_connected(edges):
        if group in KNOWN_FOLDER_CYCLES:
            continue
        links = sorted(f"{where[(a, b)]}: {a} includes {b}" for a in group for b in edges.get(a, ()) if b in group)
        found.append(f"folder cycle in library {library_of(min(group))}: {', '.join(sorted(group))} ({'; '.join(links)})")
    return found


def installers(files):
    """(call pattern, library) of every installer a header declares."""
    found = []
    for folder, _, file, full in files:
        if not file.endswith((".h", ".hpp")):
            continue
        lines = read_lines(full)
        singletons = set()
        current = None
        for line in lines:
            match = CLASS.match(line)
            if match:
                current = match.group(1)
            if current and SINGLETON.search(line):
                singletons.add(current)
        current, namespace = None, None
        for line in lines:
            match = CLASS.match(line)
            if match:
                current = match.group(1)
            match = NAMESPACE.match(line)
            if match:
                namespace = match.group(1)
            match = STATIC_INSTALLER.match(line)
            if match and current:
                found.append((re.escape(f"{current}::{match.group(1)}") + r"\s*\(", library_of(folder)))
                continue
            match = MEMBER_INSTALLER.match(line)
            if match and current in singletons:
                found.append((re.escape(current) + r"::getInstance\(\)\s*->\s*" + re.escape(match.group(1)) + r"\s*\(",
                              library_of(folder)))
                continue
            match = FREE_INSTALLER.match(line)
            if match:
                qualified = f"{namespace}::{match.group(1)}" if namespace else match.group(1)
                found.append((r"(?<![\w:])" + re.escape(qualified) + r"\s*\(", library_of(folder)))
    return [(re.compile(pattern), library) for pattern, library in found]


def installs_from_above(root, files):
    calls = installers(files)
    found = []
    for folder, top, file, full in files:
        if top in PROGRAMS or not file.endswith(SOURCES):
            continue
        caller = library_of(folder)
        shown = os.path.relpath(full, os.path.join(root, ".."))
        for number, line in enumerate(read_lines(full), 1):
            code = line.split("//", 1)[0]
            for pattern, library in calls:
                if RANK[library] < RANK[caller] and pattern.search(code):
                    found.append(f"{shown}:{number}: {caller} installs a process-wide context of {library} "
                                 f"(only a program does): {line.strip()}")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.abspath(root)
    files = list(source_files(root))
    found = upward_dependencies(root, files) + folder_cycles(root, files) + installs_from_above(root, files)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} breaks of the library order; the order is in the README's 'Map of the code'",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
