#!/usr/bin/env python3
"""resources/translations/check_translations.py on small files: a complete translation passes, and
each fault (a missing, foreign, empty or Quillon-worded id, a lost or added placeholder, tag or
line break, an English text left as it was, a term the glossary words otherwise, a form the
locale avoids, a spelling from the other side of the Atlantic) is reported with its id."""
import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "translations"))
import check_translations  # noqa: E402

ENGLISH = {
    "LID_PC_10000_01": "LUMERIS",
    "LID_PC_10000_09": "OK",
    "LID_PC_10000_13": "Back",
    "LID_PC_40100_02": "The update for %1 is on the drive.",
    "LID_PC_20704_02": "Remaining Space: %s\nSpace Required for Update: %s",
    "LID_PC_10509_07": "Read <b>the terms</b>",
    "LID_PC_20705_05": "Insert the USB drive",
    "LID_PC_20200_04": "Drive",
    "LID_PC_20000_05": "File system",
    "LID_PC_10501_01": "License terms",
    "LID_PC_80000_01": "",
}
GERMAN = {
    "LID_PC_10000_01": "LUMERIS",
    "LID_PC_10000_09": "OK",
    "LID_PC_10000_13": "Zurück",
    "LID_PC_40100_02": "Das Update für %1 ist auf dem Laufwerk.",
    "LID_PC_20704_02": "Freier Speicher: %s\nFür das Update benötigt: %s",
    "LID_PC_10509_07": "<b>Die Bedingungen</b> lesen",
    "LID_PC_20705_05": "USB-Laufwerk anschließen",
    "LID_PC_20200_04": "Laufwerk",
    "LID_PC_20000_05": "Dateisystem",
    "LID_PC_10501_01": "Lizenzbedingungen",
}
BRITISH = dict(ENGLISH, LID_PC_10501_01="Licence terms", LID_PC_20705_05="Insert the USB stick")
del BRITISH["LID_PC_80000_01"]


def glossary():
    """A glossary with an entry for every locale: German words its terms, the others as English."""
    english = {"stick": ["USB drive"], "drive": ["drive"], "update": ["updat"], "ok": ["OK"], "step": "Drive",
               "file system": "File system", "avoid": [], "kept": []}
    locales = {locale: dict(english) for locale in check_translations.LOCALES}
    locales["en_UK"] = dict(english, stick=["USB stick"])
    locales["de_DE"] = {"stick": ["USB-Laufwerk"], "drive": ["Laufwerk"], "update": ["Update", "aktualisier"],
                        "ok": ["OK"], "step": "Laufwerk", "file system": "Dateisystem",
                        "avoid": ["Aktualisierung", r"\bdu\b"], "kept": ["OK"]}
    return {"terms": {"stick": {"english": r"\bUSB drives?\b"}, "drive": {"english": r"(?<!USB )\bdrives?\b"},
                      "update": {"english": r"\bupdat"}, "ok": {"english": r"\bOK\b"}},
            "spelling": [["license", "licence"], ["color", "colour"]],
            "locales": locales}


class CheckTranslationsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.english = os.path.join(self.folder.name, "en_US.json")
        with open(self.english, "w", encoding="utf-8") as f:
            json.dump(ENGLISH, f)
        self.glossary = os.path.join(self.folder.name, "glossary.json")
        with open(self.glossary, "w", encoding="utf-8") as f:
            json.dump(glossary(), f)

    def tearDown(self):
        self.folder.cleanup()

    def check(self, data, name="de_DE.json"):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_translations.main(["--english", self.english, "--glossary", self.glossary, path])
        return status, out.getvalue()

    def test_complete_translation_passes(self):
        status, out = self.check(GERMAN)
        self.assertEqual(status, 0, out)
        self.assertIn("0 problem(s)", out)

    def test_british_english_may_read_as_english_where_its_spelling_does(self):
        self.assertEqual(self.check(BRITISH, "en_UK.json")[0], 0)
        cases = [
            ("American spelling", {"LID_PC_10501_01": "License terms"},
             "LID_PC_10501_01: says 'License', which en_UK avoids"),
            ("American stick", {"LID_PC_20705_05": "Insert the USB drive"},
             "LID_PC_20705_05: names the stick (English 'Insert the USB drive') without the glossary's USB stick"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                status, out = self.check(dict(BRITISH, **change), "en_UK.json")
                self.assertEqual(status, 1, out)
                self.assertIn("en_UK.json: " + expected, out)
                self.assertIn("1 problem(s)", out)

    def test_american_english_holds_no_british_spelling(self):
        texts = {"en_US.json: LID_PC_10501_01": ("Licence terms", "Licence terms")}
        self.assertEqual(check_translations.term_problems("en_US", texts, glossary()),
                         ["en_US.json: LID_PC_10501_01: says 'Licence', which en_US avoids (glossary)"])

    def test_each_fault_is_reported(self):
        cases = [
            ("missing id", {"LID_PC_10000_13": None}, "LID_PC_10000_13 is missing"),
            ("id without English", {"LID_PC_80000_01": "Automatischer Test"}, "LID_PC_80000_01: no id of en_US.json"),
            ("unknown id", {"LID_PC_99999_01": "x"}, "LID_PC_99999_01: no id of en_US.json"),
            ("Quillon's id", {"LID_PC_60000_05": "OK"}, "LID_PC_60000_05: Quillon's text"),
            ("empty", {"LID_PC_10000_13": " "}, "LID_PC_10000_13: the text is empty"),
            ("not a string", {"LID_PC_10000_13": 3}, "LID_PC_10000_13: the text is not a string"),
            ("lost placeholder", {"LID_PC_40100_02": "Das Update ist auf dem Laufwerk."},
             "LID_PC_40100_02: %1 appears 0 times, in English 1"),
            ("added placeholder", {"LID_PC_40100_02": "Das Update für %1 und %2 ist auf dem Laufwerk."},
             "LID_PC_40100_02: %2 appears 1 times, in English 0"),
            ("doubled placeholder", {"LID_PC_20704_02": "Frei: %s\nFür das Update benötigt: %s %s"},
             "LID_PC_20704_02: %s appears 3 times, in English 2"),
            ("lost line break", {"LID_PC_20704_02": "Frei: %s, für das Update benötigt: %s"},
             "LID_PC_20704_02: line break appears 0 times, in English 1"),
            ("lost tag", {"LID_PC_10509_07": "Die Bedingungen lesen</b>"},
             "LID_PC_10509_07: <b> appears 0 times, in English 1"),
            ("English left", {"LID_PC_10000_13": "Back"}, "LID_PC_10000_13: reads as the English text"),
            ("a kept name no text uses", {"LID_PC_10000_09": "Okay"}, "the glossary keeps 'OK', which no text"),
            ("the key of an id list", {"_same_as_english": ["LID_PC_10000_09"]}, "_same_as_english: no id of"),
            ("another word for the stick", {"LID_PC_20705_05": "USB-Stick anschließen"},
             "LID_PC_20705_05: names the stick (English 'Insert the USB drive') without the glossary's USB-Laufwerk"),
            ("another word for the drive", {"LID_PC_40100_02": "Das Update für %1 ist auf dem Datenträger."},
             "LID_PC_40100_02: names the drive"),
            ("the update left out", {"LID_PC_40100_02": "%1 ist auf dem Laufwerk."}, "LID_PC_40100_02: names the update"),
            ("an avoided word", {"LID_PC_40100_02": "Die Aktualisierung für %1 ist auf dem Laufwerk."},
             "LID_PC_40100_02: says 'Aktualisierung', which de_DE avoids"),
            ("an avoided form of address", {"LID_PC_10000_13": "Zurück, wenn du willst"},
             "LID_PC_10000_13: says 'du', which de_DE avoids"),
            ("the step as another word", {"LID_PC_20200_04": "Datenträger"},
             "LID_PC_20200_04: the step reads 'Datenträger', the glossary's is 'Laufwerk'"),
            ("the file system as a verb", {"LID_PC_20000_05": "Formatieren"},
             "LID_PC_20000_05: the file system reads 'Formatieren', the glossary's is 'Dateisystem'"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                data = dict(GERMAN)
                for key, value in change.items():
                    if value is None:
                        del data[key]
                    else:
                        data[key] = value
                status, out = self.check(data)
                self.assertEqual(status, 1, out)
                self.assertIn("de_DE.json: " + expected, out)
                self.assertIn("1 problem(s)", out)

    def test_file_must_be_named_after_a_carried_locale(self):
        status, out = self.check(GERMAN, "de_AT.json")
        self.assertEqual(status, 1)
        self.assertIn("not named <locale>.json", out)

    def test_the_glossary_needs_every_locale_and_valid_forms(self):
        broken = glossary()
        del broken["locales"]["sv_SE"]
        broken["locales"]["de_DE"]["avoid"] = ["(unclosed"]
        broken["locales"]["fr_EU"]["step"] = ""
        problems = check_translations.glossary_problems(broken)
        self.assertIn("glossary.json: sv_SE has no entry", problems)
        self.assertTrue(any(p.startswith("glossary.json: de_DE avoid: '(unclosed' is no valid pattern") for p in problems),
                        problems)
        self.assertIn("glossary.json: fr_EU has no step text", problems)
        self.assertEqual(check_translations.glossary_problems(glossary()), [])

    def test_french_sets_its_spaces_before_high_punctuation(self):
        english = {"LID_PC_70000_02": "Close Vantello?", "LID_PC_80000_07": "Languages: %1"}
        with open(self.english, "w", encoding="utf-8") as f:
            json.dump(english, f)
        france = {"LID_PC_70000_02": "Fermer Vantello\u202f?", "LID_PC_80000_07": "Langues\u202f: %1"}
        canada = {"LID_PC_70000_02": "Fermer Vantello?", "LID_PC_80000_07": "Langues\u00a0: %1"}
        self.assertEqual(self.check(france, "fr_EU.json")[0], 0)
        self.assertEqual(self.check(canada, "fr_CA.json")[0], 0)
        # A plain space, or none, is reported; Canada sets none before the question mark.
        status, out = self.check({"LID_PC_70000_02": "Fermer Vantello ?", "LID_PC_80000_07": "Langues: %1"},
                                 "fr_EU.json")
        self.assertEqual(status, 1)
        self.assertIn("LID_PC_70000_02: ' ' before '?'", out)
        self.assertIn("LID_PC_80000_07: '' before ':'", out)
        status, out = self.check({"LID_PC_70000_02": "Fermer Vantello ?", "LID_PC_80000_07": "Langues : %1"},
                                 "fr_CA.json")
        self.assertIn("LID_PC_70000_02: ' ' before '?'", out)
        self.assertIn("LID_PC_80000_07: ' ' before ':'", out)
        # Other languages keep their own ways.
        self.assertNotIn("before", self.check({"LID_PC_70000_02": "Vantello schließen?", "LID_PC_80000_07": "Sprachen: %1"})[1])

    def test_quillon_texts_need_every_locale(self):
        quillon = {"locales": ["en_US", "ko_KR"], "texts": [
            {"id": "LID_PC_60100_02", "en_US": "Not connected. \nCannot proceed.", "ko_KR": "연결되지 않았습니다."},
            {"id": "LID_PC_60000_05", "en_US": "OK %1", "ko_KR": "확인"}]}
        problems = check_translations.check_quillon(quillon)
        # The Korean text may join the lines, but not lose the placeholder.
        self.assertNotIn("texts.json: LID_PC_60100_02 ko_KR: line break appears 0 times, in English 1", problems)
        self.assertIn("texts.json: LID_PC_60000_05 ko_KR: %1 appears 0 times, in English 1", problems)
        self.assertIn("texts.json: LID_PC_60000_05 de_DE: missing", problems)
        self.assertTrue(any(p.startswith("texts.json: the locale list lacks ar_ME") for p in problems), problems)

    def test_quillon_texts_use_the_glossary_terms(self):
        quillon = {"locales": check_translations.LOCALES, "texts": [
            {"id": "LID_PC_60000_05", "en_US": "OK", **{l: "OK" for l in check_translations.LOCALES}},
            {"id": "LID_PC_60100_10", "en_US": "Stop the update", **{l: "Stop the update" for l in check_translations.LOCALES}}]}
        quillon["texts"][0]["de_DE"] = "Gut"
        quillon["texts"][1]["de_DE"] = "Aktualisierung anhalten"
        problems = check_translations.check_quillon(quillon, glossary())
        self.assertEqual(problems, [
            "texts.json: LID_PC_60000_05 de_DE: names the ok (English 'OK') without the glossary's OK",
            "texts.json: LID_PC_60100_10 de_DE: says 'Aktualisierung', which de_DE avoids (glossary)"])


if __name__ == "__main__":
    unittest.main()
