#!/usr/bin/env python3
"""Checks the translations against the English wording and the glossary:

    check_translations.py [--all-locales] [--english EN_US_JSON] [--glossary GLOSSARY_JSON] [FILE.json ...]

Without files it checks every <locale>.json beside it, the English wording itself and the texts
the program shares with Quillon (resources/updater/texts.json). A locale file holds every id of
en_US.json except the ones Quillon's texts.json words, and nothing else; no text is empty; each
keeps the English text's placeholders (%1, %n, %s, %d), markup tags and line breaks, as many times
each; French sets its no-break spaces before ? ! : ; (fr_EU a narrow one before each, fr_CA one
before the colon alone); and none reads as the English text unless its id is a name kept in every
language (NAMES), the locale is an English one, or the text is one of the locale's kept names in
the glossary (a word the language shares with English, such as the German "Start").

The glossary (glossary.json beside this script, see README.md) gives each locale its terms: every
text whose English names a term ("USB drive", "drive", "update", "OK") names it with one of the
locale's forms of it, the drive step and the file-system label read as the glossary says, and no
text holds a form the locale avoids. American English holds no British spelling of the glossary's
list and British English no American one. --all-locales also requires a file for each locale the
program carries. Prints one line per problem; the exit status is 1 when there is one."""
import argparse
import collections
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing is written into the source folder
HERE = os.path.dirname(os.path.abspath(__file__))
ENGLISH = "en_US"
BRITISH = "en_UK"
GLOSSARY = os.path.join(HERE, "glossary.json")
QUILLON_TEXTS = os.path.join(HERE, "..", "updater", "texts.json")
LOCALES = ["ar_ME", "bg_BG", "cs_CZ", "da_DK", "de_DE", "el_GR", "en_UK", "en_US", "es_EU", "es_MX", "et_EE",
           "fi_FI", "fr_CA", "fr_EU", "he_IL", "hr_HR", "hu_HU", "id_ID", "it_IT", "ja_JP", "ko_KR", "lt_LT",
           "lv_LV", "nb_NO", "nl_NL", "pl_PL", "pt_PT", "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR",
           "uk_UA"]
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
# The glossary's terms that texts name (each locale lists its forms of them), and the texts that
# are one term each, the glossary's text itself: the drive step of the page header and the
# file-system label of the vehicle.
TERMS = ["stick", "drive", "update", "ok"]
TERM_TEXTS = {"step": "LID_PC_20200_04", "file system": "LID_PC_20000_05"}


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


def pattern(form):
    """A glossary form as a case-insensitive pattern."""
    return re.compile(form, re.IGNORECASE)


def glossary_problems(glossary):
    """The problems of the glossary itself: each term has an English pattern, each locale the
    program carries an entry with its forms of every term, the drive step and the file-system
    label, and the spelling list holds pairs; every form is a valid pattern."""
    problems = []

    def forms_problem(where, forms):
        if not isinstance(forms, list) or not all(isinstance(f, str) and f for f in forms):
            return "%s is not a list of forms" % where
        for form in forms:
            try:
                pattern(form)
            except re.error as error:
                return "%s: %r is no valid pattern: %s" % (where, form, error)
        return None

    terms = glossary.get("terms", {})
    for term in TERMS:
        if not isinstance(terms.get(term), dict) or forms_problem("", [terms[term].get("english")]):
            problems.append("glossary.json: the term %r has no valid English pattern" % term)
    spelling = glossary.get("spelling", [])
    if not isinstance(spelling, list) or not all(isinstance(p, list) and len(p) == 2 for p in spelling) or \
            forms_problem("", [form for pair in spelling for form in pair]):
        problems.append("glossary.json: spelling is not a list of valid [American, British] pattern pairs")
    locales = glossary.get("locales", {})
    for locale in sorted(set(locales) - set(LOCALES)):
        problems.append("glossary.json: %s is not a locale the program carries" % locale)
    for locale in LOCALES:
        entry = locales.get(locale)
        if not isinstance(entry, dict):
            problems.append("glossary.json: %s has no entry" % locale)
            continue
        for key in TERMS + ["avoid", "kept"]:
            problem = forms_problem("%s %s" % (locale, key), entry.get(key, [] if key in ("avoid", "kept") else None))
            if problem:
                problems.append("glossary.json: " + problem)
        for key in TERM_TEXTS:
            if not isinstance(entry.get(key), str) or not entry[key]:
                problems.append("glossary.json: %s has no %s text" % (locale, key))
    return problems


def term_problems(locale, texts, glossary):
    """How the texts of `locale` ({where: (English, text)}) stray from its glossary entry: a text
    whose English names a term without one of the locale's forms of it, a text holding a form the
    locale avoids, and for English a spelling of the other side of the Atlantic."""
    entry = glossary["locales"][locale]
    terms = glossary["terms"]
    avoid = [pattern(form) for form in entry.get("avoid", [])]
    if locale.startswith("en_"):
        side = 1 if locale == ENGLISH else 0  # en_US avoids the British forms, the others the American ones
        avoid += [pattern(r"\b%s\b" % pair[side]) for pair in glossary.get("spelling", [])]
    problems = []
    for where, (english, text) in sorted(texts.items()):
        for term in TERMS:
            if pattern(terms[term]["english"]).search(english) and \
                    not any(pattern(form).search(text) for form in entry[term]):
                problems.append("%s: names the %s (English %r) without the glossary's %s"
                                % (where, term, english, " / ".join(entry[term])))
        for form in avoid:
            found = form.search(text)
            if found:
                problems.append("%s: says %r, which %s avoids (glossary)" % (where, found.group(0), locale))
    return problems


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


def check_locale(path, english, shared, glossary):
    """The problems of the locale file `path` against the English wording `english` ({id: text})
    and the glossary; `shared` holds the ids whose wording is Quillon's."""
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
    entry = glossary["locales"][locale]
    kept = set(entry.get("kept", []))
    kept_used = set()
    for i in sorted(required - set(data)):
        problems.append("%s: %s is missing (English: %r)" % (name, i, english[i]))
    texts = {}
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
            if i not in TERM_TEXTS.values():
                texts[where] = (english[i], text)
            problems += ["%s: %s" % (where, p) for p in mark_problems(english[i], text)]
            problems += ["%s: %s" % (where, p) for p in spacing_problems(locale, text)]
            if text == english[i] and not locale.startswith("en_") and i not in NAMES:
                if text in kept:
                    kept_used.add(text)
                else:
                    problems.append("%s: reads as the English text %r (a name %s keeps goes in its glossary's kept "
                                    "list)" % (where, text, locale))
    for name_kept in sorted(kept - kept_used):
        problems.append("%s: the glossary keeps %r, which no text reads as English" % (name, name_kept))
    for key, i in TERM_TEXTS.items():
        if isinstance(data.get(i), str) and data[i] != entry[key]:
            problems.append("%s: %s: the %s reads %r, the glossary's is %r" % (name, i, key, data[i], entry[key]))
    return problems + term_problems(locale, texts, glossary)


def check_english(english, glossary):
    """The problems of the English wording itself against its glossary entry."""
    texts = {"%s.json: %s" % (ENGLISH, i): (text, text) for i, text in english.items()
             if text and i not in TERM_TEXTS.values()}
    problems = term_problems(ENGLISH, texts, glossary)
    for key, i in TERM_TEXTS.items():
        if english.get(i) != glossary["locales"][ENGLISH][key]:
            problems.append("%s.json: %s: the %s reads %r, the glossary's is %r"
                            % (ENGLISH, i, key, english.get(i), glossary["locales"][ENGLISH][key]))
    return problems


def check_quillon(quillon, glossary=None):
    """The problems of Quillon's shared texts: each has a text in every locale the program
    carries, with the English text's placeholders and tags, and, with a glossary, its terms. A
    translation may join the English text's lines (the Korean texts do)."""
    problems = []
    by_locale = collections.defaultdict(dict)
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
                by_locale[locale][where] = (english, text)
                problems += ["%s: %s" % (where, p) for p in mark_problems(english, text, True)]
                problems += ["%s: %s" % (where, p) for p in spacing_problems(locale, text)]
    missing = sorted(set(LOCALES) - set(quillon["locales"]))
    if missing:
        problems.append("texts.json: the locale list lacks %s" % ", ".join(missing))
    if glossary:
        for locale in LOCALES:
            problems += term_problems(locale, by_locale[locale], glossary)
    return problems


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--all-locales", action="store_true", help="require a file for every locale")
    parser.add_argument("--english", default=os.path.join(HERE, ENGLISH + ".json"), help="the English wording")
    parser.add_argument("--glossary", default=GLOSSARY, help="the terms of each locale")
    parser.add_argument("files", nargs="*", help="locale files (default: every one beside this script)")
    args = parser.parse_args(argv)

    english = load(args.english)
    glossary = load(args.glossary)
    problems = glossary_problems(glossary)
    if problems:
        for problem in problems:
            print(problem)
        print("the glossary has %d problem(s)" % len(problems))
        return 1
    quillon = load(QUILLON_TEXTS)
    shared = quillon_ids(quillon)
    files = args.files
    if not files:
        files = [os.path.join(HERE, "%s.json" % l) for l in LOCALES
                 if l != ENGLISH and os.path.exists(os.path.join(HERE, "%s.json" % l))]
        problems += check_quillon(quillon, glossary)
        problems += check_english(english, glossary)
        problems += ["en_US.json: %s is Quillon's text (resources/updater/texts.json words it)" % i
                     for i in sorted(shared & set(english))]
        if args.all_locales:
            present = {locale_of(f) for f in files} | {ENGLISH}
            problems += ["%s.json: missing" % l for l in LOCALES if l not in present]
    for path in files:
        problems += check_locale(path, english, shared, glossary)
    for problem in problems:
        print(problem)
    print("%d file(s) checked, %d problem(s)" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
