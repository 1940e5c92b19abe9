#!/usr/bin/env python3
"""The translation catalogues: extraction from the sources, reading and writing .ts files.

`python3 scripts/translations.py update` runs lupdate over the sources and rewrites every
resources/translations/*.ts with exactly the texts found, keeping the translations already made.
Each text lives in one of two catalogues: the product's (vestiform_<lang>.ts) or the library's
(zenfalib_<lang>.ts). A text keeps the catalogue it is already in; a new one goes where its context
already lives, and a new context goes by the folder of its first use.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TS_DIR = os.path.join(ROOT, "resources", "translations")

# The folders whose sources are scanned, and those of them that belong to the product.
SOURCE_DIRS = [
    "application", "colour", "compositing", "config", "display", "document", "engine", "formats", "frame",
    "geometry", "gradient", "hostbridge", "imagebridge", "linalg", "panels", "pixels", "platform", "product",
    "styles", "stylecolors", "view", "widgets", "windowshadow", "workimages", "worker", "workspace",
]
PRODUCT_DIRS = ("product/", "config/", "imagebridge/", "hostbridge/", "worker/", "engine/", "workimages/")

CATALOGUES = {"product": "vestiform", "library": "zenfalib"}
SOURCE_LANGUAGE = "en"


def find_tool(name):
    for candidate in (name, name + "-qt5", "/usr/lib/qt5/bin/" + name,
                      "/usr/lib/x86_64-linux-gnu/qt5/bin/" + name):
        path = shutil.which(candidate)
        if path:
            return path
    raise SystemExit("%s not found (package qttools5-dev-tools)" % name)


class Message:
    """One text of a catalogue. The key is what the toolkit looks it up by."""

    def __init__(self, context, source, comment="", numerus=False):
        self.context = context
        self.source = source
        self.comment = comment
        self.numerus = numerus
        self.translations = []  # one text, or one per plural form
        self.finished = False
        self.locations = []

    @property
    def key(self):
        return (self.context, self.source, self.comment)


def read_ts(path):
    """Returns (language, [Message]) in file order."""
    root = ET.parse(path).getroot()
    messages = []
    for context in root.iter("context"):
        name = context.findtext("name") or ""
        for m in context.iter("message"):
            msg = Message(name, m.findtext("source") or "", m.findtext("comment") or "",
                          m.get("numerus") == "yes")
            for loc in m.iter("location"):
                msg.locations.append(loc.get("filename") or "")
            t = m.find("translation")
            if t is not None:
                kind = t.get("type") or ""
                if msg.numerus:
                    msg.translations = [f.text or "" for f in t.iter("numerusform")]
                else:
                    msg.translations = [t.text or ""]
                msg.finished = kind == "" and any(msg.translations)
                if kind in ("obsolete", "vanished"):
                    continue
            messages.append(msg)
    return root.get("language") or "", messages


def _text(s):
    return escape(s).replace("'", "&apos;")


def write_ts(path, language, messages):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
           '<TS version="2.1" language="%s" sourcelanguage="%s">' % (language, SOURCE_LANGUAGE)]
    contexts = {}
    for m in messages:
        contexts.setdefault(m.context, []).append(m)
    for name, group in contexts.items():
        out.append("<context>")
        out.append("    <name>%s</name>" % _text(name))
        for m in group:
            out.append('    <message numerus="yes">' if m.numerus else "    <message>")
            out.append("        <source>%s</source>" % _text(m.source))
            if m.comment:
                out.append("        <comment>%s</comment>" % _text(m.comment))
            kind = "" if m.finished else ' type="unfinished"'
            if m.numerus:
                out.append("        <translation%s>" % kind)
                for form in (m.translations or [""]):
                    out.append("            <numerusform>%s</numerusform>" % _text(form))
                out.append("        </translation>")
            else:
                text = m.translations[0] if m.translations else ""
                out.append("        <translation%s>%s</translation>" % (kind, _text(text)))
            out.append("    </message>")
        out.append("</context>")
    out.append("</TS>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def extract(root=ROOT):
    """Every text the sources give a translator, as lupdate finds them: [Message] in order."""
    lupdate = find_tool("lupdate")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "sources.ts")
        dirs = [d for d in SOURCE_DIRS if os.path.isdir(os.path.join(root, d))]
        subprocess.run([lupdate, "-silent", "-I", ".", "-recursive", *dirs, "-extensions", "cpp,h",
                        "-locations", "absolute", "-ts", out],
                       cwd=root, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        _, messages = read_ts(out)
        # lupdate names the files relative to its output file.
        for m in messages:
            m.locations = [os.path.relpath(os.path.normpath(os.path.join(tmp, l)), root)
                           for l in m.locations]
    return messages


def catalogue_files(ts_dir=TS_DIR):
    """{(catalogue, language): path} of the .ts files present."""
    files = {}
    for name in sorted(os.listdir(ts_dir)):
        m = re.fullmatch(r"(\w+?)_(\w+)\.ts", name)
        if not m:
            continue
        for kind, base in CATALOGUES.items():
            if m.group(1) == base:
                files[(kind, m.group(2))] = os.path.join(ts_dir, name)
    return files


def assign(messages, current):
    """Which catalogue each extracted text belongs to. current: {kind: set of keys} as now."""
    contexts = {kind: {k[0] for k in keys} for kind, keys in current.items()}
    result = {}
    for m in messages:
        owners = [kind for kind, keys in current.items() if m.key in keys]
        if not owners:
            owners = [kind for kind, names in contexts.items() if m.context in names]
        if len(owners) != 1:
            first = m.locations[0] if m.locations else ""
            owners = ["product" if first.startswith(PRODUCT_DIRS) else "library"]
        result[m.key] = owners[0]
    return result


def update(root=ROOT, ts_dir=TS_DIR):
    extracted = extract(root)
    files = catalogue_files(ts_dir)
    existing = {key: read_ts(path) for key, path in files.items()}
    current = {kind: {m.key for m in existing[(kind, SOURCE_LANGUAGE)][1]}
               for kind in CATALOGUES if (kind, SOURCE_LANGUAGE) in existing}
    owner = assign(extracted, current)
    for (kind, lang), path in files.items():
        language, old = existing[(kind, lang)]
        known = {m.key: m for m in old}
        fresh = []
        for m in extracted:
            if owner[m.key] != kind:
                continue
            keep = known.get(m.key)
            msg = Message(m.context, m.source, m.comment, m.numerus)
            if keep is not None:
                msg.translations, msg.finished = keep.translations, keep.finished
            if lang == SOURCE_LANGUAGE and not msg.finished:
                # An English text without a wording of its own shows as written in the code.
                msg.translations, msg.finished = [m.source], True
            fresh.append(msg)
        write_ts(path, language, fresh)
        print("%s: %d texts, %d finished" % (os.path.relpath(path, root), len(fresh),
                                             sum(m.finished for m in fresh)))


def english_texts(ts_dir=TS_DIR):
    """{key: the English text a user sees}: the English catalogue's wording, else the source."""
    texts = {}
    for (kind, lang), path in catalogue_files(ts_dir).items():
        if lang == SOURCE_LANGUAGE:
            for m in read_ts(path)[1]:
                texts[m.key] = m.translations[0] if m.finished and m.translations else m.source
    return texts


_LITERALS = r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)'
_HELPER = re.compile(r'QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*(\w+)\s*\)\s*\{([^{}]*)\}')
_CONTEXT = re.compile(r'\btranslate\(\s*"([A-Za-z_][\w:]*)"\s*,|\bQ_DECLARE_TR_FUNCTIONS\(\s*([A-Za-z_][\w:]*)\s*\)')


def _literal(text):
    """The value of adjacent C string literals."""
    parts = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}
    return "".join(re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), p) for p in parts)


def _sources(root):
    for d in SOURCE_DIRS:
        for folder, _, names in os.walk(os.path.join(root, d)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as f:
                        yield os.path.relpath(path, root), f.read()


def unseen_texts(root=ROOT):
    """What the sources translate where lupdate cannot see it: (context, text, file) of literals
    handed to a helper that passes its argument to translate() under a context, and the contexts
    that translate() or Q_DECLARE_TR_FUNCTIONS name, each with the files naming them."""
    sources = dict(_sources(root))
    helpers = []  # (name, context, defining file, visible to the files including its header)
    for path, text in sources.items():
        for m in _HELPER.finditer(text):
            call = re.search(r'translate\(\s*"([^"]+)"\s*,\s*%s\b' % m.group(2), m.group(3))
            if call:
                header = path[:-4] + ".h" if path.endswith(".cpp") else None
                shared = header in sources and re.search(r"\b%s\s*\(" % m.group(1), sources[header])
                helpers.append((m.group(1), call.group(1), path, header if shared else None))
    literals = []
    for name, context, path, header in helpers:
        for user, text in sources.items():
            if user != path and not (header and '#include "%s"' % header in text):
                continue
            for m in re.finditer(r"\b%s\(\s*%s\)" % (name, _LITERALS), text):
                literals.append((context, _literal(m.group(1)), user))
    contexts = {}
    for path, text in sources.items():
        for m in _CONTEXT.finditer(text):
            contexts.setdefault(m.group(1) or m.group(2), set()).add(path)
    return literals, contexts


def source_problems(root=ROOT, ts_dir=TS_DIR):
    """What differs between the texts the sources translate and the catalogues' texts."""
    problems = []
    found = {m.key: m for m in extract(root)}
    files = catalogue_files(ts_dir)
    keys = {path: {m.key for m in read_ts(path)[1]} for path in files.values()}
    for kind in CATALOGUES:
        english = files.get((kind, SOURCE_LANGUAGE))
        if english is None:
            problems.append("no English %s catalogue" % kind)
            continue
        for (k, lang), path in files.items():
            if k == kind and keys[path] != keys[english]:
                problems.append("%s: texts differ from the English catalogue: %s" % (
                    os.path.basename(path), sorted(keys[path] ^ keys[english])[:5]))
    catalogued = set()
    for (kind, lang), path in files.items():
        if lang == SOURCE_LANGUAGE:
            catalogued |= keys[path]
    for key in sorted(set(found) - catalogued):
        problems.append("not in a catalogue: %r (%s)" % (key, ", ".join(found[key].locations)))
    for key in sorted(catalogued - set(found)):
        problems.append("no longer in the sources: %r" % (key,))
    # Texts translated through a helper or a table reach the catalogues only where a mark that
    # lupdate reads (QT_TRANSLATE_NOOP) names them too.
    literals, contexts = unseen_texts(root)
    for context, text, path in literals:
        if (context, text, "") not in found:
            problems.append("not seen by lupdate: %r (%s)" % ((context, text, ""), path))
    known = {key[0] for key in found}
    for context, paths in sorted(contexts.items()):
        if context not in known:
            problems.append("no text of context %r, which %s translates" % (context, ", ".join(sorted(paths))))
    return problems


# Calls whose text a user reads: boxes, tool tips, status tips and status lines.
_SHOWN = ("showAlert", "critical", "warning", "information", "question", "about", "setToolTip",
          "setStatusTip", "setWhatsThis", "showMessage", "setInformativeText", "setDetailedText")
_TRANSLATING = ("tr", "translate", "QT_TRANSLATE_NOOP", "QT_TR_NOOP", "QT_TRANSLATE_NOOP3")
_DEFINITION = re.compile(r"\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{")
_WORDS = re.compile(r"[A-Za-z]{2,}")


def _without_comments(text):
    """The source with its comments blanked, string literals and line numbers kept."""
    def blank(m):
        return m.group(0) if m.group(0).startswith('"') else re.sub(r"[^\n]", " ", m.group(0))
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/', blank, text, flags=re.S)


def _closing(text, start, open_="(", close=")"):
    """The index just past what closes the bracket opened before start (literals skipped)."""
    depth, i = 1, start
    while i < len(text) and depth:
        c = text[i]
        if c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == open_:
            depth += 1
        elif c == close:
            depth -= 1
        i += 1
    return i


def _calls(text, names):
    """(name, start of the call, its argument text) of every call of one of names."""
    for m in re.finditer(r"\b(%s)\s*\(" % "|".join(map(re.escape, names)), text):
        end = _closing(text, m.end())
        yield m.group(1), m.start(), text[m.end():end - 1]


def _translated_parts_removed(arguments, translating):
    pattern = re.compile(r"\b(?:%s)\s*\(" % "|".join(map(re.escape, translating)))
    while True:
        m = pattern.search(arguments)
        if not m:
            return arguments
        arguments = arguments[:m.start()] + arguments[_closing(arguments, m.end()):]


def untranslated_texts(root=ROOT):
    """(file, line, call, text) of every string literal with a word in it that reaches a user
    through a box, a tool tip, a status tip or a status line without a translation call, so that
    no catalogue could hold it. A function of the same file that hands a text parameter of its own
    to such a call shows its texts too; one that hands a const char* parameter to translate()
    translates."""
    found = []
    for path, text in _sources(root):
        text = _without_comments(text)
        shown, translating = list(_SHOWN), list(_TRANSLATING)
        changed = True
        while changed:
            changed = False
            for m in _DEFINITION.finditer(text):
                name, parameters = m.group(1), m.group(2)
                if name in shown or name in translating or name in ("if", "for", "while", "switch"):
                    continue
                body = text[m.end():_closing(text, m.end(), "{", "}") - 1]
                texts = re.findall(r"\bQString\s*&?\s*(\w+)\s*(?:,|$|=)", parameters)
                chars = re.findall(r"\bconst\s+char\s*\*\s*(\w+)\s*(?:,|$|=)", parameters)
                uses = lambda names, args: any(re.search(r"\b%s\b" % n, args) for n in names)
                if texts and any(uses(texts, a) for _, _, a in _calls(body, shown)):
                    shown.append(name)
                    changed = True
                elif chars and any(uses(chars, a) for _, _, a in _calls(body, ["translate"])):
                    translating.append(name)
                    changed = True
        for call, start, arguments in _calls(text, shown):
            rest = _translated_parts_removed(arguments, translating)
            for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', rest):
                if _WORDS.search(literal):
                    found.append((path, text.count("\n", 0, start) + 1, call, _literal('"%s"' % literal)))
    return found


PLACEHOLDER = re.compile(r"%(?:n|L?\d{1,2})")
TAG = re.compile(r"<\s*(/?)\s*([A-Za-z][A-Za-z0-9]*)[^>]*>")


def accelerators(text):
    """The accelerator marks of a text: '&' before a character other than '&' or a blank."""
    return len(re.findall(r"(?<!&)&(?=[^&\s])", text.replace("&&", "")))


def message_problems(english, translation):
    """Why a translation does not fit the English text it translates (empty when it fits)."""
    problems = []
    if sorted(PLACEHOLDER.findall(english)) != sorted(PLACEHOLDER.findall(translation)):
        problems.append("placeholders")
    tags = lambda t: sorted((c, n.lower()) for c, n in TAG.findall(t))
    if tags(english) != tags(translation):
        problems.append("markup")
    if accelerators(english) != accelerators(translation):
        problems.append("accelerator")
    lead = lambda t: t[:len(t) - len(t.lstrip())]
    trail = lambda t: t[len(t.rstrip()):]
    if lead(english) != lead(translation) or trail(english) != trail(translation):
        problems.append("surrounding blanks")
    return problems


if __name__ == "__main__":
    if sys.argv[1:] == ["update"]:
        update()
    else:
        raise SystemExit("usage: translations.py update")
