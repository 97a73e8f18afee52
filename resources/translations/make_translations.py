#!/usr/bin/env python3
"""Makes the program's text catalogue and translations in a build folder:

    make_translations.py OUT_DIR LRELEASE

from text_ids.txt (the text ids), the <locale>.json files beside it (each id's wording in that
locale) and Quillon's texts.json (the wording of the ids the two programs share):

OUT_DIR/domain/DefLanguages.h             the catalogue class: one QString property per id
OUT_DIR/translations/navi_<locale>.ts, .qm one translation per locale, compiled with LRELEASE
OUT_DIR/navi_translations.qrc             the resource list: the message files under /translations
A file whose content would not change is not written again; the resource list is touched when a
message file changed."""
import glob
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing is written into the source folder
HERE = os.path.dirname(os.path.abspath(__file__))
UPDATER = os.path.join(HERE, "..", "updater")
sys.path[:0] = [HERE, UPDATER]
import texts as quillon_texts  # noqa: E402
from qtresources import release, ts_source, write_if_changed, write_qrc  # noqa: E402

CONTEXT = "DefLanguages"
ENGLISH = "en_US"
LOCALES = ["ar_ME", "bg_BG", "cs_CZ", "da_DK", "de_DE", "el_GR", "en_UK", "en_US", "es_EU", "es_MX", "et_EE",
           "fi_FI", "fr_CA", "fr_EU", "he_IL", "hr_HR", "hu_HU", "id_ID", "it_IT", "ja_JP", "ko_KR", "lt_LT",
           "lv_LV", "nb_NO", "nl_NL", "pl_PL", "pt_PT", "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR",
           "uk_UA"]
ID_FORM = re.compile(r"LID_P[CI]_\d{5}_\d+$")
TRANSLATION_ONLY = "translation-only"
# The terms of each locale, beside the locale files (check_translations.py reads it).
GLOSSARY = "glossary.json"

HEADER = """#pragma once
// Made by resources/translations/make_translations.py from resources/translations/text_ids.txt.

#include <QObject>
#include <QString>

// The catalogue of the interface's text ids, published to QML as "idString": one read-only
// property per id, whose value is the id's text in the installed translations (context
// "DefLanguages"), or the id itself where none has it. Nothing is cached: languageChanged() makes
// QML read every id again. Code translates an id with DefLanguages::tr(id).
class DefLanguages : public QObject {{
    Q_OBJECT
{properties}

public:
    // The one catalogue, made on the first call; it lives until the process ends.
    static DefLanguages* getInstance();

{readers}

signals:
    void languageChanged();

private:
    DefLanguages() = default;
}};
"""


def fail(message):
    sys.exit("make_translations.py: " + message)


def read_ids(path):
    """The ids of `path` in order, and the set of those marked translation-only."""
    ids, translation_only = [], set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = "%s:%d" % (os.path.basename(path), number)
            if not ID_FORM.match(words[0]) or words[1:] not in ([], [TRANSLATION_ONLY]):
                fail("%s: not an id with an optional '%s': %s" % (where, TRANSLATION_ONLY, line.strip()))
            if words[0] in ids:
                fail("%s: %s appears twice" % (where, words[0]))
            ids.append(words[0])
            if words[1:]:
                translation_only.add(words[0])
    return ids, translation_only


def read_wording(ids):
    """{locale: {id: text}} from the <locale>.json files and Quillon's texts.json; an empty text
    counts as untranslated. An id's text in a locale comes from one file only."""
    known = set(ids)
    wording = {locale: {} for locale in LOCALES}
    for path in sorted(glob.glob(os.path.join(HERE, "*.json"))):
        if os.path.basename(path) == GLOSSARY:
            continue
        locale = os.path.basename(path)[:-len(".json")]
        if locale not in wording:
            fail("%s: not a locale the program carries" % os.path.basename(path))
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for key, text in data.items():
            if key not in known:
                fail("%s: %s is not in text_ids.txt" % (os.path.basename(path), key))
            if not isinstance(text, str):
                fail("%s: the text of %s is not a string" % (os.path.basename(path), key))
            if text:
                wording[locale][key] = text
    quillon = quillon_texts.load(os.path.join(UPDATER, "texts.json"))
    for entry in quillon["texts"]:
        if entry["id"] not in known:
            fail("Quillon's texts.json: %s is not in text_ids.txt" % entry["id"])
        for locale, text in entry.items():
            if locale == "id":
                continue
            if locale not in wording:
                fail("Quillon's texts.json: %s has a text of %s, a locale the program does not carry"
                     % (entry["id"], locale))
            if entry["id"] in wording[locale]:
                fail("%s.json: the %s text of %s is Quillon's, in resources/updater/texts.json"
                     % (locale, locale, entry["id"]))
            wording[locale][entry["id"]] = text
    return wording


def header(properties):
    return HEADER.format(
        properties="\n".join("    Q_PROPERTY(QString %s READ %s NOTIFY languageChanged)" % (i, i) for i in properties),
        readers="\n".join('    QString %s() const { return tr("%s"); }' % (i, i) for i in properties))


def main():
    out, lrelease = sys.argv[1:3]
    ids, translation_only = read_ids(os.path.join(HERE, "text_ids.txt"))
    wording = read_wording(ids)
    write_if_changed(os.path.join(out, "domain", "DefLanguages.h"),
                     header([i for i in ids if i not in translation_only]))

    entries, changed = [], False
    for locale in LOCALES:
        texts = wording[locale]
        ts = os.path.join(out, "translations", "navi_%s.ts" % locale)
        qm, written = release(lrelease, ts, ts_source(CONTEXT, locale, [(i, texts[i]) for i in ids if i in texts]))
        changed |= written
        entries.append(("translations/navi_%s.qm" % locale, qm))
    write_qrc(os.path.join(out, "navi_translations.qrc"), entries, changed)


if __name__ == "__main__":
    main()
