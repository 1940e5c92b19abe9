#!/usr/bin/env python3
"""The layer check passes on the tree as it is and fails on an upward include, a cycle, a file in
the wrong library's folder, a declaration that is not a folder of its own, a nested library that
is not below its parent, or the document model or the file formats reaching the interface.

Most cases run the script on a temporary copy of the declarations and the product sources; the
floor and nesting cases run it on a small tree of their own, so that they do not depend on how
the product's folders are laid out."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
FOLDERS = __import__("importlib").import_module("check-layers").PRODUCT_FOLDERS


def add_declarations(root, *declarations):
    """Appends whole vf_library() calls to root's declarations; returns the line of each."""
    path = os.path.join(root, "cmake", "Libraries.cmake")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if text and not text.endswith("\n"):
        text += "\n"
    first = text.count("\n") + 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n".join(declarations) + "\n")
    return [first + i for i in range(len(declarations))]


def add_source(root, rel, text="int unused;\n"):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run_script(root, *options):
    return subprocess.run([sys.executable, SCRIPT, "--root", root, *options], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.tmp, "cmake"))
        shutil.copy(os.path.join(ROOT, "cmake", "Libraries.cmake"), os.path.join(self.tmp, "cmake"))
        for folder in FOLDERS:
            src = os.path.join(ROOT, folder)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(self.tmp, folder),
                                ignore=shutil.ignore_patterns("*.png", "*.svg", "*.ts", "*.qm"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_check(self):
        return subprocess.run([sys.executable, SCRIPT, "--root", self.tmp], capture_output=True, text=True)

    def append_line(self, rel, line):
        path = os.path.join(self.tmp, rel)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        # After the first line, so that the include sits among the file's own.
        lines.insert(1, line)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        return 2

    def test_tree_as_it_is_passes(self):
        r = self.run_check()
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_upward_include_fails_naming_file_and_line(self):
        line = self.append_line("frame/Rect.h", '#include "worker/GlueEntryPoint2.h"')
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(f"frame/Rect.h:{line}:", r.stderr)
        self.assertIn("vf_frame_base includes worker/GlueEntryPoint2.h of vf_worker", r.stderr)

    def test_header_needing_a_private_dependency_fails(self):
        # vf_frame_base declares vf_platform PRIVATE: its headers may not include it.
        self.append_line("frame/Logger.h", '#include "platform/SystemInfo.h"')
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("frame/Logger.h:2:", r.stderr)
        self.assertIn("make it PUBLIC", r.stderr)

    def test_declared_cycle_fails(self):
        path = os.path.join(self.tmp, "cmake", "Libraries.cmake")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text = text.replace("vf_library(vf_platform FOLDER platform)",
                            "vf_library(vf_platform FOLDER platform PRIVATE vf_worker)")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("dependency cycle", r.stderr)

    def edit_declarations(self, old, new):
        path = os.path.join(self.tmp, "cmake", "Libraries.cmake")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))

    def test_file_in_the_wrong_folder_fails_with_its_path(self):
        # The working images placed beside the logger land on floor 1, below the document.
        shutil.move(os.path.join(self.tmp, "workimages", "DataUtils.cpp"),
                    os.path.join(self.tmp, "frame", "DataUtils.cpp"))
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertRegex(r.stderr, r"frame/DataUtils\.cpp:\d+: vf_frame_base includes ")

    def test_file_list_in_a_declaration_is_refused(self):
        self.edit_declarations("vf_library(vf_linalg FOLDER linalg)",
                               "vf_library(vf_linalg FOLDER engine FILES linalg/MatrixRoutines)")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("vf_library(vf_linalg) lists files", r.stderr)

    def test_two_libraries_in_one_folder_are_refused(self):
        self.edit_declarations("vf_library(vf_linalg FOLDER linalg)",
                               "vf_library(vf_linalg FOLDER engine)")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("names folder engine, which is already vf_linalg's", r.stderr + r.stdout)

    def test_source_in_no_library_fails(self):
        # A product folder whose library is no longer declared: its sources belong to none (the
        # libraries that named it are reported as well, which this case does not look at).
        self.edit_declarations("vf_library(vf_resources FOLDER resources)\n", "")
        with open(os.path.join(self.tmp, "resources", "Orphan.cpp"), "w", encoding="utf-8") as f:
            f.write("int orphan;\n")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("resources/Orphan.cpp: belongs to no library", r.stderr)

    def declaration_line(self, name):
        with open(os.path.join(self.tmp, "cmake", "Libraries.cmake"), encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                if re.match(rf"\s*vf_library\({name}\s", text):
                    return number
        self.skipTest(f"{name} is not declared")

    def test_model_or_formats_including_an_interface_header_fails(self):
        # A library nested in formats/ is guarded like formats itself.
        add_source(self.tmp, "formats/fakeguard/Fake.cpp", "// A guarded part.\nint fake;\n")
        add_declarations(self.tmp, "vf_library(vf_fake_guarded FOLDER formats/fakeguard)")
        cases = [("document/Layer.h", "widgets/Param.h", "vf_document", "vf_widgets"),
                 ("formats/FileFormatBase.h", "view/ImageWindow.h", "vf_formats", "vf_view"),
                 ("formats/fakeguard/Fake.cpp", "widgets/Param.h", "vf_fake_guarded", "vf_widgets")]
        for rel, header, _lib, _iface in cases:
            if not os.path.exists(os.path.join(self.tmp, rel)) or not os.path.exists(os.path.join(self.tmp, header)):
                self.skipTest(f"{rel} or {header} is gone")
            self.append_line(rel, f'#include "{header}"')
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        for rel, header, lib, iface in cases:
            with self.subTest(rel=rel):
                self.assertIn(f"{rel}:2: {lib} includes {header} of interface library {iface}: the document "
                              f"model and the file formats build without any interface library", r.stderr)

    def test_interface_header_outside_the_model_is_only_an_undeclared_include(self):
        add_source(self.tmp, "fakeui/Fake.cpp", '#include "widgets/Param.h"\n')
        add_declarations(self.tmp, "vf_library(vf_fake_ui FOLDER fakeui)")
        r = self.run_check()
        self.assertIn("fakeui/Fake.cpp:1: vf_fake_ui includes widgets/Param.h of vf_widgets, which vf_fake_ui "
                      "does not declare", r.stderr)
        self.assertNotIn("fakeui/Fake.cpp:1: vf_fake_ui includes widgets/Param.h of interface library", r.stderr)

    def test_model_or_formats_reaching_the_interface_through_a_dependency_fails(self):
        bridge, guarded = add_declarations(
            self.tmp,
            "vf_library(vf_fake_bridge FOLDER fakebridge PUBLIC vf_widgets)",
            "vf_library(vf_fake_guarded FOLDER formats/fakeguard PRIVATE vf_fake_bridge)")
        add_source(self.tmp, "fakebridge/Fake.cpp")
        add_source(self.tmp, "formats/fakeguard/Fake.cpp")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(f"cmake/Libraries.cmake:{guarded}: vf_fake_guarded depends on interface library vf_widgets "
                      f"(through vf_fake_guarded -> vf_fake_bridge -> vf_widgets)", r.stderr)
        # The bridge is outside the model: using the widget kit is its business.
        self.assertNotIn(f"cmake/Libraries.cmake:{bridge}:", r.stderr)

    def test_formats_declaring_an_interface_library_fails(self):
        line = self.declaration_line("vf_formats")
        self.edit_declarations("vf_library(vf_formats FOLDER formats",
                               "vf_library(vf_formats FOLDER formats PRIVATE vf_styles")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(f"cmake/Libraries.cmake:{line}: vf_formats depends on interface library vf_styles "
                      f"(through vf_formats -> vf_styles)", r.stderr)


class FloorsAndNesting(unittest.TestCase):
    """The rules on a tree of a few fake libraries, with one source each."""

    def setUp(self):
        self.base = tempfile.mkdtemp()
        self.tmp = self.new_tree()

    def tearDown(self):
        shutil.rmtree(self.base)

    def new_tree(self):
        root = tempfile.mkdtemp(dir=self.base)
        os.makedirs(os.path.join(root, "cmake"))
        open(os.path.join(root, "cmake", "Libraries.cmake"), "w").close()
        return root

    def declare(self, *declarations):
        for d in declarations:
            add_source(self.tmp, re.search(r"FOLDER ([\w/]+)", d).group(1) + "/Fake.cpp")
        return add_declarations(self.tmp, *declarations)

    def test_nested_library_not_below_its_parent_fails_at_its_declaration(self):
        cases = [
            # name, declarations, index of the nested one, expected message after the line
            ("above its parent",
             ["vf_library(vf_fake_parent FOLDER fakeparent)",
              "vf_library(vf_fake_child FOLDER fakeparent/child PUBLIC vf_fake_parent)"], 1,
             "vf_fake_child (floor 1) lies in folder fakeparent of vf_fake_parent (floor 0): a nested library "
             "must be on a lower floor than its parent's; move it out"),
            ("on its parent's floor, declared first",
             ["vf_library(vf_fake_child FOLDER fakeparent/child)",
              "vf_library(vf_fake_parent FOLDER fakeparent)"], 0,
             "vf_fake_child (floor 0) lies in folder fakeparent of vf_fake_parent (floor 0)"),
            # The child is compared with the nearest folder holding it, not with the outer one.
            ("above the nearest enclosing library",
             ["vf_library(vf_fake_base FOLDER fakebase)",
              "vf_library(vf_fake_outer FOLDER fakeparent PRIVATE vf_fake_middle vf_fake_child)",
              "vf_library(vf_fake_middle FOLDER fakeparent/middle)",
              "vf_library(vf_fake_child FOLDER fakeparent/middle/child PRIVATE vf_fake_base)"], 3,
             "vf_fake_child (floor 1) lies in folder fakeparent/middle of vf_fake_middle (floor 0)"),
        ]
        for name, declarations, nested, message in cases:
            with self.subTest(name):
                self.tmp = self.new_tree()
                lines = self.declare(*declarations)
                r = run_script(self.tmp)
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(f"cmake/Libraries.cmake:{lines[nested]}: {message}", r.stderr)
                self.assertEqual(len(re.findall("must be on a lower floor", r.stderr)), 1, r.stderr)

    def test_nested_library_below_its_parent_passes(self):
        self.declare("vf_library(vf_fake_base FOLDER fakebase)",
                     "vf_library(vf_fake_parent FOLDER fakeparent PUBLIC vf_fake_child)",
                     "vf_library(vf_fake_child FOLDER fakeparent/child PRIVATE vf_fake_base)")
        r = run_script(self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_nested_library_used_from_outside_its_parent_fails_naming_the_user(self):
        # The child is below its parent, so only its use from outside the parent's folder is wrong.
        base, parent, child, user, inner = self.declare(
            "vf_library(vf_fake_base FOLDER fakebase)",
            "vf_library(vf_fake_parent FOLDER fakeparent PRIVATE vf_fake_child vf_fake_inner)",
            "vf_library(vf_fake_child FOLDER fakeparent/child PRIVATE vf_fake_base)",
            "vf_library(vf_fake_user FOLDER fakeuser PRIVATE vf_fake_child)",
            "vf_library(vf_fake_inner FOLDER fakeparent/inner PRIVATE vf_fake_child)")
        add_source(self.tmp, "fakeparent/child/Child.h", "int child();\n")
        add_source(self.tmp, "fakeuser/Fake.cpp", '// A user.\n#include "fakeparent/child/Child.h"\n')
        add_source(self.tmp, "fakeparent/inner/Fake.cpp", '#include "fakeparent/child/Child.h"\n')
        add_source(self.tmp, "fakeparent/Fake.cpp", '#include "fakeparent/child/Child.h"\n')
        r = run_script(self.tmp)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(f"cmake/Libraries.cmake:{user}: vf_fake_user declares vf_fake_child, which lies in folder "
                      f"fakeparent of vf_fake_parent: a nested library is a private part of its parent",
                      r.stderr)
        self.assertIn("fakeuser/Fake.cpp:2: includes fakeparent/child/Child.h of vf_fake_child, which lies in "
                      "folder fakeparent of vf_fake_parent", r.stderr)
        # The parent and a library inside the parent's folder may use it.
        self.assertEqual(len(re.findall("private part", r.stderr)), 2, r.stderr)
        self.assertNotIn(f"cmake/Libraries.cmake:{inner}:", r.stderr)
        self.assertNotIn("fakeparent/inner/Fake.cpp", r.stderr)

    def test_nested_library_used_by_its_parent_alone_passes(self):
        self.declare("vf_library(vf_fake_parent FOLDER fakeparent PRIVATE vf_fake_child)",
                     "vf_library(vf_fake_child FOLDER fakeparent/child)")
        add_source(self.tmp, "fakeparent/child/Child.h", "int child();\n")
        add_source(self.tmp, "fakeparent/Fake.cpp", '#include "fakeparent/child/Child.h"\n')
        r = run_script(self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_cycle_is_reported_without_a_floor(self):
        self.declare("vf_library(vf_fake_parent FOLDER fakeparent PRIVATE vf_fake_child)",
                     "vf_library(vf_fake_child FOLDER fakeparent/child PUBLIC vf_fake_parent)")
        r = run_script(self.tmp)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("dependency cycle", r.stderr)
        self.assertNotIn("lies in folder", r.stderr)
        r = run_script(self.tmp, "--suggest")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("vf_fake_child: FLOOR ? PUBLIC", r.stdout)

    def test_suggest_prints_the_floor_of_the_declared_graph(self):
        # The floor counts PRIVATE dependencies and the highest of them; an undeclared dependency
        # counts for nothing. What --suggest lists after it is what the sources include.
        self.declare("vf_library(vf_fake_a FOLDER fakea PRIVATE vf_missing)",
                     "vf_library(vf_fake_b FOLDER fakeb PUBLIC vf_fake_a)",
                     "vf_library(vf_fake_c FOLDER fakec PUBLIC vf_fake_a PRIVATE vf_fake_b)")
        add_source(self.tmp, "fakec/Fake.h", '#include "fakea/Fake.cpp"\n')
        add_source(self.tmp, "fakec/Fake.cpp", '#include "fakeb/Fake.cpp"\n')
        r = run_script(self.tmp, "--suggest")
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = {}
        for line in r.stdout.splitlines():
            m = re.fullmatch(r"(\w+): FLOOR (\S+) PUBLIC (.*) PRIVATE (.*)", line)
            self.assertTrue(m, line)
            rows[m.group(1)] = (m.group(2), m.group(3).split(), m.group(4).split())
        self.assertEqual(rows, {"vf_fake_a": ("0", [], []),
                                "vf_fake_b": ("1", [], []),
                                "vf_fake_c": ("2", ["vf_fake_a"], ["vf_fake_b"])})

    def test_missing_interface_model_and_product_folders_are_ignored(self):
        # Only the document and one interface library are declared; no product folder exists.
        self.declare("vf_library(vf_widgets FOLDER widgets)",
                     "vf_library(vf_document FOLDER document)")
        r = run_script(self.tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("2 libraries, 2 sources", r.stdout)


if __name__ == "__main__":
    unittest.main()
