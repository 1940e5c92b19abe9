#!/usr/bin/env python3
"""The translation catalogues hold exactly the texts the sources translate (and the sources mark
for lupdate every text they translate through a helper or a table), no box, tip or status line
shows a literal that no catalogue could hold, every language
translates each of them, and each translation keeps the placeholders, markup, accelerators and
surrounding blanks of the English text it translates; lrelease compiles each catalogue without a
word of complaint."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import translations as T  # noqa: E402


class SourceTextsTest(unittest.TestCase):
    def test_catalogues_hold_what_the_sources_translate(self):
        self.assertEqual(T.source_problems(), [])

    def test_a_text_added_to_the_code_alone_is_caught(self):
        with tempfile.TemporaryDirectory() as tmp:
            for d in T.SOURCE_DIRS:
                if os.path.isdir(os.path.join(ROOT, d)):
                    shutil.copytree(os.path.join(ROOT, d), os.path.join(tmp, d))
            with open(os.path.join(tmp, "widgets", "Added.cpp"), "w", encoding="utf-8") as f:
                f.write('#include <QCoreApplication>\n'
                        'QString added() { return QCoreApplication::translate("CommonText", "Added"); }\n'
                        'const char* kNamed = QT_TRANSLATE_NOOP("Tools", "Named");\n')
            problems = T.source_problems(root=tmp)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("('CommonText', 'Added', '')", problems[0] + problems[1])
        self.assertIn("('Tools', 'Named', '')", problems[0] + problems[1])

    def test_texts_that_lupdate_cannot_see_are_caught(self):
        # A literal handed to a helper that translates its argument, and a context looked up only
        # by keys from a table: lupdate extracts neither, so the catalogues would silently lack them.
        with tempfile.TemporaryDirectory() as tmp:
            for d in T.SOURCE_DIRS:
                if os.path.isdir(os.path.join(ROOT, d)):
                    shutil.copytree(os.path.join(ROOT, d), os.path.join(tmp, d))
            with open(os.path.join(tmp, "widgets", "Hidden.cpp"), "w", encoding="utf-8") as f:
                f.write('#include <QCoreApplication>\n'
                        'namespace {\n'
                        'QString shown(const char* text)\n'
                        '{\n'
                        '    return QCoreApplication::translate("CommonText", text);\n'
                        '}\n'
                        '}\n'
                        'QString first() { return shown("Through a " "helper\\n"); }\n'
                        'QString marked() { return shown(QT_TRANSLATE_NOOP("CommonText", "Marked")); }\n'
                        'QString keyed(const char* key) { return QCoreApplication::translate("TableOnly", key); }\n')
            problems = T.source_problems(root=tmp)
        self.assertEqual(len(problems), 3, problems)
        self.assertIn("not in a catalogue: ('CommonText', 'Marked', '') (widgets/Hidden.cpp)", problems)
        self.assertIn("not seen by lupdate: ('CommonText', 'Through a helper\\n', '') (widgets/Hidden.cpp)",
                      problems)
        self.assertIn("no text of context 'TableOnly', which widgets/Hidden.cpp translates", problems)

    def test_every_catalogue_has_its_english_counterpart_and_the_eight_languages(self):
        files = T.catalogue_files()
        product = sorted(lang for kind, lang in files if kind == "product")
        library = sorted(lang for kind, lang in files if kind == "library")
        self.assertEqual(product, sorted("en de fr es ru it pt jp".split()))
        self.assertEqual(library, sorted("en de fr es ru it pt jp cn".split()))


class ShownTextsTest(unittest.TestCase):
    def test_every_box_tip_and_status_text_can_be_translated(self):
        self.assertEqual(T.untranslated_texts(), [])

    def test_a_shown_literal_outside_a_translation_call_is_caught(self):
        # Directly, through a wrapper of the file that shows its parameter, and in a button list;
        # translated texts, texts through a helper that translates, and words-free formats pass.
        with tempfile.TemporaryDirectory() as tmp:
            os.mkdir(os.path.join(tmp, "product"))
            with open(os.path.join(tmp, "product", "Shown.cpp"), "w", encoding="utf-8") as f:
                f.write('#include <QCoreApplication>\n'
                        'namespace {\n'
                        'void failed(const QString& text)\n'
                        '{\n'
                        '    Zenfa::Platform::showAlert(AlertIcon::Critical, title(), text);\n'
                        '}\n'
                        'QString said(const char* key) { return QCoreApplication::translate("Shown", key); }\n'
                        '}\n'
                        'void Shown::run(const QString& path)\n'
                        '{\n'
                        '    // setToolTip(QStringLiteral("In a comment"));\n'
                        '    failed(QStringLiteral("Read error of file:\\n %1").arg(path));\n'
                        '    failed(QCoreApplication::translate("Shown", "Translated %1").arg(path));\n'
                        '    button->setToolTip(said("Through a helper"));\n'
                        '    button->setStatusTip(QStringLiteral("%1: %2").arg(said("Name"), path));\n'
                        '    statusBar()->showMessage(\n'
                        '        QString::fromLatin1("Saved"));\n'
                        '    showAlert(AlertIcon::Warning, title(), said("Sure?"), {QStringLiteral("Yes")}, 0);\n'
                        '}\n')
            found = T.untranslated_texts(root=tmp)
        self.assertEqual(found, [("product/Shown.cpp", 12, "failed", "Read error of file:\n %1"),
                                 ("product/Shown.cpp", 16, "showMessage", "Saved"),
                                 ("product/Shown.cpp", 18, "showAlert", "Yes")])


class TranslationTest(unittest.TestCase):
    def test_every_text_of_every_language_is_translated(self):
        for (kind, lang), path in sorted(T.catalogue_files().items()):
            for m in T.read_ts(path)[1]:
                with self.subTest(catalogue=os.path.basename(path), text=m.key):
                    self.assertTrue(m.finished and all(f.strip() for f in m.translations))

    def test_translations_keep_placeholders_markup_accelerators_and_blanks(self):
        english = T.english_texts()
        for (kind, lang), path in sorted(T.catalogue_files().items()):
            if lang == T.SOURCE_LANGUAGE:
                continue
            for m in T.read_ts(path)[1]:
                if not m.finished:
                    continue
                for form in m.translations:
                    problems = T.message_problems(english[m.key], form)
                    with self.subTest(catalogue=os.path.basename(path), text=m.key):
                        self.assertEqual(problems, [], form)

    def test_english_texts_spell_color_as_the_labels_do(self):
        # The window's labels say "Color" and "Colorize"; a hint or message in the other spelling
        # reads as a second dialect beside them.
        for key, text in sorted(T.english_texts().items()):
            with self.subTest(text=key):
                self.assertNotRegex(text, r"(?i)colour")

    def test_lrelease_compiles_every_catalogue_silently(self):
        lrelease = T.find_tool("lrelease")
        with tempfile.TemporaryDirectory() as tmp:
            for path in sorted(T.catalogue_files().values()):
                qm = os.path.join(tmp, os.path.basename(path) + ".qm")
                run = subprocess.run([lrelease, path, "-qm", qm], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
                with self.subTest(catalogue=os.path.basename(path)):
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(run.stderr, "")
                    lines = [l.strip() for l in run.stdout.splitlines()]
                    self.assertEqual(len(lines), 2, run.stdout)
                    self.assertTrue(lines[0].startswith("Updating "), run.stdout)
                    self.assertRegex(lines[1], r"^Generated \d+ translation\(s\) \(\d+ finished and 0 unfinished\)$")


class MessageCheckTest(unittest.TestCase):
    CASES = [
        ("&Save", "&Speichern", []),
        ("&Save", "Speichern", ["accelerator"]),
        ("Fish && chips", "Fisch && Pommes", []),
        ("&Save", "保存(&S)", []),
        ("Layer %1", "Ebene %1", []),
        ("Layer %1", "Ebene", ["placeholders"]),
        ("%1 of %2", "%2 von %1", []),
        ("%n files", "%1 Dateien", ["placeholders"]),
        ("<b>Brush</b><br><br> Drag", "<b>Pinsel</b><br><br> Ziehen", []),
        ("<FONT COLOR=\"#18115A\"><b>A</b></FONT>", "<font color=\"#18115A\"><b>B</b>", ["markup"]),
        (" Too small: %1\n", " Zu klein: %1\n", []),
        (" Too small: %1\n", "Zu klein: %1", ["surrounding blanks"]),
    ]

    def test_table(self):
        for english, translation, expected in self.CASES:
            with self.subTest(english=english, translation=translation):
                self.assertEqual(T.message_problems(english, translation), expected)


if __name__ == "__main__":
    unittest.main()
