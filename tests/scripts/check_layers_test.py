#!/usr/bin/env python3
"""The layer check passes on the tree as it is and fails on an upward include, a cycle, a file in
the wrong library's folder, or a declaration that is not a folder of its own.

Each case runs the script on a temporary copy of the declarations and the product sources."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
FOLDERS = __import__("importlib").import_module("check-layers").PRODUCT_FOLDERS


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
        line = self.append_line("frame/Rect.h", '#include "RPC/GlueEntryPoint2.h"')
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(f"frame/Rect.h:{line}:", r.stderr)
        self.assertIn("vf_frame_base includes RPC/GlueEntryPoint2.h of vf_RPC", r.stderr)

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
                            "vf_library(vf_platform FOLDER platform PRIVATE vf_RPC)")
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
        shutil.move(os.path.join(self.tmp, "frame", "work", "DataUtils.cpp"),
                    os.path.join(self.tmp, "frame", "DataUtils.cpp"))
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertRegex(r.stderr, r"frame/DataUtils\.cpp:\d+: vf_frame_base includes ")

    def test_file_list_in_a_declaration_is_refused(self):
        self.edit_declarations("vf_library(vf_engine_math FOLDER engine/math)",
                               "vf_library(vf_engine_math FOLDER engine FILES engine/math/MatrixRoutines)")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("vf_library(vf_engine_math) lists files", r.stderr)

    def test_two_libraries_in_one_folder_are_refused(self):
        self.edit_declarations("vf_library(vf_engine_math FOLDER engine/math)",
                               "vf_library(vf_engine_math FOLDER engine)")
        r = self.run_check()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("names folder engine, which is already vf_engine_math's", r.stderr + r.stdout)

    def test_source_in_no_library_fails(self):
        path = os.path.join(self.tmp, "compositing")
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        with open(os.path.join(path, "Orphan.cpp"), "w", encoding="utf-8") as f:
            f.write("int orphan;\n")
        r = self.run_check()
        if any("FOLDER compositing" in l for l in open(os.path.join(self.tmp, "cmake", "Libraries.cmake"))):
            self.skipTest("compositing has a library")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("compositing/Orphan.cpp: belongs to no library", r.stderr)


if __name__ == "__main__":
    unittest.main()
