#!/usr/bin/env python3
"""Makes Quillon's resources in a build folder:

    make_resources.py OUT_DIR LRELEASE QML_FILE...

OUT_DIR/updater/DefLanguages.h   the text catalogue class (texts.py, from texts.json)
OUT_DIR/translations/*.ts, *.qm  one translation per locale of texts.json, compiled with LRELEASE
OUT_DIR/image/*.png              the images (images.py)
OUT_DIR/quillon.qrc              the resource list: the QML files under /qml, the images under
                                 /Resource/image, the translations under /translations
A file whose content would not change is not written again."""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing is written into the source folder
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import images  # noqa: E402
import texts  # noqa: E402


def write_if_changed(path, data):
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


def main():
    out, lrelease, qml_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    here = os.path.dirname(os.path.abspath(__file__))
    catalogue = texts.load(os.path.join(here, "texts.json"))
    write_if_changed(os.path.join(out, "updater", "DefLanguages.h"), texts.header(catalogue))

    entries = []
    for locale in catalogue["locales"]:
        ts = os.path.join(out, "translations", "quillon_%s.ts" % locale)
        qm = ts[:-3] + ".qm"
        if write_if_changed(ts, texts.translation(catalogue, locale)) or not os.path.exists(qm):
            subprocess.run([lrelease, "-silent", ts, "-qm", qm], check=True)
        entries.append(('translations/quillon_%s.qm' % locale, qm))
    for name, data in sorted(images.images().items()):
        path = os.path.join(out, "image", name)
        write_if_changed(path, data)
        entries.append(("Resource/image/" + name, path))
    for path in sorted(qml_files):
        entries.append(("qml/" + os.path.basename(path), os.path.abspath(path)))

    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', "<qresource prefix=\"/\">"]
    lines += ['    <file alias="%s">%s</file>' % (alias, path) for alias, path in entries]
    lines += ["</qresource>", "</RCC>", ""]
    write_if_changed(os.path.join(out, "quillon.qrc"), "\n".join(lines))


if __name__ == "__main__":
    main()
