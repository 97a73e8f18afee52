"""Qt translation sources (.ts), their message files (.qm) and resource lists (.qrc), for the
program's translations and Quillon's resources."""
import os
import subprocess
from xml.sax.saxutils import escape


def write_if_changed(path, data):
    """Writes `data` (text or bytes) to `path` unless the file holds it already; True when written."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def ts_source(context, locale, messages):
    """A translation source of `locale` holding `messages`, pairs of (source text, translation), in
    one context."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="%s">' % locale, "<context>",
             "    <name>%s</name>" % escape(context)]
    for source, translation in messages:
        lines += ["    <message>",
                  "        <source>%s</source>" % escape(source),
                  "        <translation>%s</translation>" % escape(translation),
                  "    </message>"]
    lines += ["</context>", "</TS>", ""]
    return "\n".join(lines)


def release(lrelease, ts, text):
    """Writes the source `text` to `ts` and compiles it with `lrelease` into the .qm file beside it,
    when either changed or is missing. Returns the .qm path and whether it was written."""
    qm = ts[:-3] + ".qm"
    if write_if_changed(ts, text) or not os.path.exists(qm):
        subprocess.run([lrelease, "-silent", ts, "-qm", qm], check=True)
        return qm, True
    return qm, False


def write_qrc(path, entries, files_changed):
    """Writes the resource list of `entries`, pairs of (resource name, file path), under "/". It is
    rewritten also when only `files_changed` (a listed file's content changed), so that the
    resource compiler, which the build runs when the list changes, runs again."""
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '<qresource prefix="/">']
    lines += ['    <file alias="%s">%s</file>' % (alias, file) for alias, file in entries]
    lines += ["</qresource>", "</RCC>", ""]
    if not write_if_changed(path, "\n".join(lines)) and files_changed:
        os.utime(path)
