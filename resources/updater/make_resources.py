#!/usr/bin/env python3
"""Makes Quillon's resources in a build folder:

    make_resources.py OUT_DIR LRELEASE QML_FILE...

OUT_DIR/updater/DefLanguages.h   the text catalogue class (texts.py, from texts.json)
OUT_DIR/translations/*.ts, *.qm  one translation per locale of texts.json, compiled with LRELEASE
OUT_DIR/image/*.png              the images (images.py)
OUT_DIR/quillon.qrc              the resource list: the QML files under /qml, the images under
                                 /Resource/image, the translations under /translations
A file whose content would not change is not written again; the resource list is touched when a
file it lists changed."""
import os
import sys

sys.dont_write_bytecode = True  # nothing is written into the source folder
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "translations")]
import images  # noqa: E402
import texts  # noqa: E402
from qtresources import release, write_if_changed, write_qrc  # noqa: E402


def main():
    out, lrelease, qml_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    catalogue = texts.load(os.path.join(HERE, "texts.json"))
    write_if_changed(os.path.join(out, "updater", "DefLanguages.h"), texts.header(catalogue))

    entries = []
    changed = False
    for locale in catalogue["locales"]:
        ts = os.path.join(out, "translations", "quillon_%s.ts" % locale)
        qm, written = release(lrelease, ts, texts.translation(catalogue, locale))
        changed |= written
        entries.append(('translations/quillon_%s.qm' % locale, qm))
    for name, data in sorted(images.images().items()):
        path = os.path.join(out, "image", name)
        changed |= write_if_changed(path, data)
        entries.append(("Resource/image/" + name, path))
    for path in sorted(qml_files):
        entries.append(("qml/" + os.path.basename(path), os.path.abspath(path)))
    write_qrc(os.path.join(out, "quillon.qrc"), entries, changed)


if __name__ == "__main__":
    main()
