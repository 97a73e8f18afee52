#!/usr/bin/env python3
"""Checks the translations against the English wording:

    check_translations.py [--all-locales] [--english EN_US_JSON] [FILE.json ...]

Without files it checks every <locale>.json beside it and the texts the program shares with
Quillon (resources/updater/texts.json). A locale file holds every id of en_US.json except the
ones Quillon's texts.json words, and nothing else; no text is empty; each keeps the English
text's placeholders (%1, %n, %s, %d), markup tags and line breaks, as many times each; French
sets its no-break spaces before ? ! : ; (fr_EU a narrow one before each, fr_CA one before the
colon alone); and none reads as the English text unless its id is a name kept in every language (NAMES), the locale
is an English one, or the file lists the id under SAME_AS_ENGLISH (a word the language shares
with English, such as the German "Start"). --all-locales also requires a file for each locale
the program carries. Prints one line per problem; the exit status is 1 when there is one."""
import argparse
import collections
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing is written into the source folder
HERE = os.path.dirname(os.path.abspath(__file__))
ENGLISH = "en_US"
QUILLON_TEXTS = os.path.join(HERE, "..", "updater", "texts.json")
LOCALES = ["ar_ME", "bg_BG", "cs_CZ", "da_DK", "de_DE", "el_GR", "en_UK", "en_US", "es_EU", "es_MX", "et_EE",
           "fi_FI", "fr_CA", "fr_EU", "he_IL", "hr_HR", "hu_HU", "id_ID", "it_IT", "ja_JP", "ko_KR", "lt_LT",
           "lv_LV", "nb_NO", "nl_NL", "pl_PL", "pt_PT", "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR",
           "uk_UA"]
# The key of a locale file listing the ids whose text that language words as English does.
SAME_AS_ENGLISH = "_same_as_english"
# Names that stay as they are in every language: the brands, USB and DVD, the US states, the
# navigation systems' platform names.
NAMES = {"LID_PC_10000_01", "LID_PC_10000_02", "LID_PC_10000_03", "LID_PC_10100_01", "LID_PC_10100_02",
         "LID_PC_10100_03", "LID_PC_30000_11", "LID_PC_30000_12"} | \
        {"LID_PC_20203_%02d" % n for n in range(6, 58)} | \
        {"LID_PC_30000_%02d" % n for n in list(range(14, 27)) + [36, 40, 41]}
# The space French sets before its high punctuation: in France a narrow no-break space before
# ? ! : and ;, in Canada a no-break space before the colon alone (and none before ? ! ;).
FRENCH_SPACES = {"fr_EU": ("?!:;", "\u202f"), "fr_CA": (":", "\u00a0")}
HIGH_PUNCTUATION = re.compile(r"(\s?)([?!:;])(?!//)")
PLACEHOLDER = re.compile(r"%(?:L?\d+|n|s|d)")
TAG = re.compile(r"</?[A-Za-z][^<>]*>")


def marks(text):
    """What a translation keeps of `text`: its placeholders, tags and line breaks, counted."""
    found = collections.Counter(PLACEHOLDER.findall(text))
    found.update(re.sub(r"\s+", " ", tag.lower()) for tag in TAG.findall(text))
    found["line break"] = text.count("\n")
    return found


def mark_problems(english, text, line_breaks_may_join=False):
    """How `text` differs from `english` in placeholders, tags and line breaks."""
    want, have = marks(english), marks(text)
    if line_breaks_may_join and have["line break"] <= want["line break"]:
        have["line break"] = want["line break"]
    return ["%s appears %d times, in English %d" % (mark, have[mark], want[mark])
            for mark in sorted(set(want) | set(have)) if want[mark] != have[mark]]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def quillon_ids(quillon):
    return {entry["id"] for entry in quillon["texts"]}


def locale_of(path):
    return os.path.basename(path)[:-len(".json")] if path.endswith(".json") else os.path.basename(path)


def spacing_problems(locale, text):
    """How `text` of `locale` breaks the French spacing before ? ! : ; (none for other locales)."""
    if locale not in FRENCH_SPACES:
        return []
    spaced, space = FRENCH_SPACES[locale]
    problems = []
    for before, mark in HIGH_PUNCTUATION.findall(text):
        wanted = space if mark in spaced else ""
        if before != wanted:
            problems.append("%r before %r, French sets %r" % (before, mark, wanted))
    return problems


def check_locale(path, english, shared):
    """The problems of the locale file `path` against the English wording `english` ({id: text});
    `shared` holds the ids whose wording is Quillon's."""
    locale = locale_of(path)
    name = os.path.basename(path)
    if locale not in LOCALES:
        return ["%s: not named <locale>.json after a locale the program carries" % name]
    try:
        data = load(path)
    except (OSError, ValueError) as error:
        return ["%s: not readable JSON: %s" % (name, error)]
    if not isinstance(data, dict):
        return ["%s: not a JSON object of id: text" % name]
    problems = []
    required = {i for i, text in english.items() if text and i not in shared}
    same = data.pop(SAME_AS_ENGLISH, [])
    if not isinstance(same, list) or not all(isinstance(i, str) for i in same):
        problems.append("%s: %s is not a list of ids" % (name, SAME_AS_ENGLISH))
        same = []
    for i in sorted(set(same) - required):
        problems.append("%s: %s lists %s, which is no id to translate" % (name, SAME_AS_ENGLISH, i))
    for i in sorted(required - set(data)):
        problems.append("%s: %s is missing (English: %r)" % (name, i, english[i]))
    for i, text in sorted(data.items()):
        where = "%s: %s" % (name, i)
        if i in shared:
            problems.append("%s: Quillon's text (resources/updater/texts.json words it), leave it out" % where)
        elif i not in required:
            problems.append("%s: no id of en_US.json" % where)
        elif not isinstance(text, str):
            problems.append("%s: the text is not a string" % where)
        elif not text.strip():
            problems.append("%s: the text is empty" % where)
        else:
            problems += ["%s: %s" % (where, p) for p in mark_problems(english[i], text)]
            problems += ["%s: %s" % (where, p) for p in spacing_problems(locale, text)]
            if text == english[i] and not locale.startswith("en_") and i not in NAMES and i not in same:
                problems.append("%s: reads as the English text %r (a word %s shares with English goes in %s)"
                                % (where, text, locale, SAME_AS_ENGLISH))
    return problems


def check_quillon(quillon):
    """The problems of Quillon's shared texts: each has a text in every locale the program
    carries, with the English text's placeholders and tags. A translation may join the English
    text's lines (the Korean texts do)."""
    problems = []
    for entry in quillon["texts"]:
        english = entry[ENGLISH]
        for locale in LOCALES:
            where = "texts.json: %s %s" % (entry["id"], locale)
            text = entry.get(locale)
            if text is None:
                problems.append("%s: missing" % where)
            elif not isinstance(text, str) or not text.strip():
                problems.append("%s: empty" % where)
            else:
                problems += ["%s: %s" % (where, p) for p in mark_problems(english, text, True)]
                problems += ["%s: %s" % (where, p) for p in spacing_problems(locale, text)]
    missing = sorted(set(LOCALES) - set(quillon["locales"]))
    if missing:
        problems.append("texts.json: the locale list lacks %s" % ", ".join(missing))
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--all-locales", action="store_true", help="require a file for every locale")
    parser.add_argument("--english", default=os.path.join(HERE, ENGLISH + ".json"), help="the English wording")
    parser.add_argument("files", nargs="*", help="locale files (default: every one beside this script)")
    args = parser.parse_args(argv)

    english = load(args.english)
    quillon = load(QUILLON_TEXTS)
    shared = quillon_ids(quillon)
    files = args.files
    problems = []
    if not files:
        files = [os.path.join(HERE, "%s.json" % l) for l in LOCALES
                 if l != ENGLISH and os.path.exists(os.path.join(HERE, "%s.json" % l))]
        problems += check_quillon(quillon)
        problems += ["en_US.json: %s is Quillon's text (resources/updater/texts.json words it)" % i
                     for i in sorted(shared & set(english))]
        if args.all_locales:
            present = {locale_of(f) for f in files} | {ENGLISH}
            problems += ["%s.json: missing" % l for l in LOCALES if l not in present]
    for path in files:
        problems += check_locale(path, english, shared)
    for problem in problems:
        print(problem)
    print("%d file(s) checked, %d problem(s)" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
