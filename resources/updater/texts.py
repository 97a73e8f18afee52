"""Quillon's text catalogue from texts.json, the one source of its text ids and their texts: the
class DefLanguages with one QString property per id, in the order of the file, and one Qt
translation source (.ts) per locale holding the texts the file gives for that locale (an id
without one is left out, so that the English translation beneath shows it)."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "translations"))
import qtresources  # noqa: E402

HEADER = """#pragma once
// Made by resources/updater/make_resources.py from resources/updater/texts.json.

#include <QCoreApplication>
#include <QObject>
#include <QString>

namespace quillon {{

// Quillon's text catalogue, published to QML as "idString": one property per text id, whose text
// comes from the installed translations (context "{context}"); languageChanged() makes QML read
// them again.
class DefLanguages : public QObject {{
    Q_OBJECT
{properties}
public:
    using QObject::QObject;

    static constexpr const char* CONTEXT = "{context}";
    // The ids in the order of the properties.
    static constexpr const char* TEXT_IDS[] = {{
{ids}
    }};

    // The text of `id` in the installed translations; the id itself when none has it.
    static QString text(const char* id) {{ return QCoreApplication::translate(CONTEXT, id); }}

{readers}
signals:
    void languageChanged();
}};

}} // namespace quillon
"""


def header(data):
    ids = [t["id"] for t in data["texts"]]
    return HEADER.format(
        context=data["context"],
        properties="\n".join("    Q_PROPERTY(QString %s READ %s NOTIFY languageChanged)" % (i, i) for i in ids),
        ids="\n".join('        "%s",' % i for i in ids),
        readers="\n".join('    QString %s() const { return text("%s"); }' % (i, i) for i in ids))


def translation(data, locale):
    return qtresources.ts_source(data["context"], locale,
                            [(text["id"], text[locale]) for text in data["texts"] if locale in text])


def load(path):
    """The catalogue of `path`, checked: unique ids, an English text for each, known locales only."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    ids = [t["id"] for t in data["texts"]]
    if len(set(ids)) != len(ids):
        raise ValueError("texts.json: an id appears twice")
    for text in data["texts"]:
        unknown = set(text) - {"id"} - set(data["locales"])
        if unknown:
            raise ValueError("texts.json: %s has texts of unknown locales %s" % (text["id"], sorted(unknown)))
        if "en_US" not in text:
            raise ValueError("texts.json: %s has no English text" % text["id"])
    return data
