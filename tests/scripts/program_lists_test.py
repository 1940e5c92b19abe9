#!/usr/bin/env python3
"""The lists of programs that the scripts and the CMake files name one by one resolve to programs
of the tree: the thread check's tests (scripts/tsan.sh), the fuzz targets' dictionaries, corpora
and seeds (scripts/fuzz.sh, fuzz/make-seeds.py), the benchmarks run on a display
(scripts/bench.sh) and the names in the CMake files (scripts/check-program-names.py). Each listing
passes on the tree as it is, without building, and fails, naming the entry, on a copy of the
script or the tree where the entry points at a program that is not there (a test that moved, a
target renamed)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Each listing: the script (relative to the checkout) and how it is started.
LISTINGS = {
    "tsan": ("scripts/tsan.sh", ["bash", "{script}", "--list"]),
    "fuzz": ("scripts/fuzz.sh", ["bash", "{script}", "--list"]),
    "bench": ("scripts/bench.sh", ["bash", "{script}", "--list"]),
    "seeds": ("fuzz/make-seeds.py", [sys.executable, "{script}", "--list"]),
    "cmake": ("scripts/check-program-names.py", [sys.executable, "{script}", "--root", "{root}"]),
}


def mirror(src, dst, skip=()):
    """dst as a folder whose entries link to src's, except those named in skip."""
    os.makedirs(dst)
    for entry in os.listdir(src):
        if entry not in skip:
            os.symlink(os.path.join(src, entry), os.path.join(dst, entry))


def replace_in(path, old, new):
    """Replaces old (which must be there) in the file at path, a link turned into a copy first."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, "%s is not in %s" % (old, path)
    if os.path.islink(path):
        os.remove(path)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))


class Tree:
    """A checkout made of links to the real one's folders, in which a case changes copies only."""

    def __init__(self):
        self.root = tempfile.mkdtemp()
        for folder in ("scripts", "tests", "fuzz", "bench"):
            mirror(os.path.join(ROOT, folder), os.path.join(self.root, folder))

    def path(self, rel):
        return os.path.join(self.root, rel)

    def run(self, listing):
        script, command = LISTINGS[listing]
        # The script is a copy, so that it takes the copy as its checkout.
        target = self.path(script)
        if os.path.islink(target):
            os.remove(target)
            shutil.copy(os.path.join(ROOT, script), target)
        args = [a.format(script=target, root=self.root) for a in command]
        return subprocess.run(args, capture_output=True, text=True, cwd=self.root)

    def remove(self):
        shutil.rmtree(self.root)


class ProgramLists(unittest.TestCase):
    def setUp(self):
        self.tree = Tree()

    def tearDown(self):
        self.tree.remove()

    def test_every_list_resolves_on_the_tree_without_building(self):
        for listing in LISTINGS:
            with self.subTest(listing=listing):
                result = self.tree.run(listing)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertTrue(result.stdout.strip(), "the listing is empty")
        self.assertFalse(os.path.exists(self.tree.path("build")), "a listing configured or built")

    def test_the_thread_check_lists_each_entry_as_its_program(self):
        # The moved tests, by their programs' names, with the filters the run hands them.
        lines = self.tree.run("tsan").stdout.splitlines()
        for program in ("test_formats_bmp_FileFormatBMP_concurrency", "test_formats_raw_RawFileFormat_concurrency",
                        "test_formats_svg_SvgNames_concurrency", "test_workimages_Transcate_PP"):
            self.assertIn(program, lines)
        self.assertIn("test_formats_psd_PsdTextLayers --gtest_filter=PsdTextLayers.TwoThreadsLoadTextAndShapeLayers",
                      lines)

    def test_an_entry_that_names_no_program_fails_its_listing(self):
        tree = self.tree
        cases = [
            # (listing, file changed in the copy, old text, new text, the words the failure names)
            ("tsan", "scripts/tsan.sh", "formats/svg/SvgNames_concurrency\n", "formats/SvgNames_concurrency\n",
             "formats/SvgNames_concurrency"),
            ("tsan", "scripts/tsan.sh", "PsdTextLayers.TwoThreadsLoadTextAndShapeLayers",
             "PsdTextLayers.TwoThreadsLoadTextLayers", "PsdTextLayers.TwoThreadsLoadTextLayers"),
            ("tsan", "scripts/tsan.sh", "pixels/DataPyramid:-DataPyramid.UseFromAnotherThreadIsFatal:",
             "pixels/DataPyramid:-DataPyramid.UseFromAnotherThreadIsFatal:DataPyramid.Gone:",
             "DataPyramid.Gone"),
            ("fuzz", "scripts/fuzz.sh", "profile_targets=(colour_profile colour_transform)",
             "profile_targets=(colour_profile colour_transforms)", "colour_transforms"),
            ("bench", "scripts/bench.sh", " bench_filter_run)", " bench_filter_runs)", "bench_filter_runs"),
            ("bench", "scripts/bench.sh", "'bench_view_*'", "'bench_views_*'", "bench_views_*"),
            ("cmake", "tests/CMakeLists.txt", "product_TFolderIconModel)", "product_TFolderIconModel product_Gone)",
             "test_product_Gone"),
            ("cmake", "tests/CMakeLists.txt", "--gtest_filter=FastViewportFrameTest.DevicePixelRatioTwoScales",
             "--gtest_filter=FastViewportFrameTest.DevicePixelRatioThreeScales", "DevicePixelRatioThreeScales"),
            ("cmake", "tests/CMakeLists.txt", "target_link_libraries(test_widgets_CurveModel",
             "target_link_libraries(test_widgets_CurveModels", "test_widgets_CurveModels"),
            ("cmake", "bench/CMakeLists.txt", 'name STREQUAL "formats_tags"', 'name STREQUAL "formats_tag"',
             "bench_formats_tag"),
        ]
        for listing, rel, old, new, named in cases:
            with self.subTest(listing=listing, new=new):
                # A fresh copy of the changed file's folder level, so that cases do not add up.
                folder = os.path.dirname(rel)
                shutil.rmtree(tree.path(folder))
                mirror(os.path.join(ROOT, folder), tree.path(folder))
                replace_in(tree.path(rel), old, new)
                result = tree.run(listing)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(named, result.stderr)

    def test_a_filter_matches_the_names_gtest_runs_each_case_under(self):
        # Parameterised cases run only as their instances, prefix/suite.name/parameter with the
        # prefixes the source instantiates them with (any, for a suite instantiated elsewhere; none
        # leaves no /), typed ones as suite/type.name; plain cases under their own name.
        source = self.tree.path("tests/Shapes_test.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write("TEST(Plain, One) {}\n"
                    "TEST_F(Fixed, Two) {}\n"
                    "TEST_P(Ranges, Cover) {}\n"
                    "INSTANTIATE_TEST_SUITE_P(Small, Ranges, testing::Values(1));\n"
                    "INSTANTIATE_TEST_SUITE_P(\n    Large, Ranges, testing::Values(2));\n"
                    "TEST_P(Bare, Runs) {}\n"
                    "INSTANTIATE_TEST_SUITE_P(, Bare, testing::Values(1));\n"
                    "TEST_P(Elsewhere, Runs) {}\n"
                    "TYPED_TEST(Typed, Holds) {}\n"
                    "TYPED_TEST_P(Pattern, Keeps) {}\n"
                    "INSTANTIATE_TYPED_TEST_SUITE_P(Inst, Pattern, Types);\n")
        cases = [
            # (filter, the patterns reported as matching nothing)
            ("Plain.One:Fixed.Two", []),
            ("Small/Ranges.Cover/*", []),
            ("Large/Ranges.Cover/0", []),
            ("*/Ranges.Cover/*", []),
            ("Small/Ranges.*", []),
            ("Small*Cover/0", []),
            ("*Ranges.Cover*", []),
            ("Bare.Runs/0:Bare.*", []),
            ("Any/Elsewhere.Runs/*:Elsewhere.Runs/2", []),
            ("Typed/0.Holds:Typed/*", []),
            ("Inst/Pattern/1.Keeps:*/Pattern/?.Keeps", []),
            ("-Small/Ranges.Cover/*:Plain.One", []),
            ("Ranges.Cover", ["Ranges.Cover"]),
            ("Ranges.Cover/0:Ranges.*", ["Ranges.Cover/0", "Ranges.*"]),
            ("Other/Ranges.Cover/*", ["Other/Ranges.Cover/*"]),
            ("Small/Ranges.Cover", ["Small/Ranges.Cover"]),
            ("Small/Ranges.Cover/", ["Small/Ranges.Cover/"]),
            ("Small/Bare.Runs/0", ["Small/Bare.Runs/0"]),
            ("Elsewhere.Runs", ["Elsewhere.Runs"]),
            ("Typed.Holds", ["Typed.Holds"]),
            ("Pattern.Keeps:Pattern/1.Keeps", ["Pattern.Keeps", "Pattern/1.Keeps"]),
            ("Plain.One/0:Inst/Plain.One", ["Plain.One/0", "Inst/Plain.One"]),
            ("Small/Ranges.Cover/a b", ["Small/Ranges.Cover/a b"]),
            ("Small/Ranges.Gone/*", ["Small/Ranges.Gone/*"]),
        ]
        script = self.tree.path("scripts/check-program-names.py")
        for gtest_filter, unmatched in cases:
            with self.subTest(filter=gtest_filter):
                result = subprocess.run([sys.executable, script, "--root", self.tree.root, "--source",
                                         "tests/Shapes_test.cpp", "--filter=" + gtest_filter],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 1 if unmatched else 0, result.stderr)
                reported = re.findall(r"the filter pattern (.*) matches no case of", result.stderr)
                self.assertEqual(reported, unmatched, result.stderr)

    def test_the_thread_check_takes_a_filter_naming_instances(self):
        tree = self.tree
        shutil.rmtree(tree.path("scripts"))
        mirror(os.path.join(ROOT, "scripts"), tree.path("scripts"))
        instances = "frame/JobsPool:Ranges/JobsPoolRangeTest.PiecesCoverTheRangeExactlyOnce/*"
        replace_in(tree.path("scripts/tsan.sh"), "  frame/JobsPool\n", "  %s\n" % instances)
        result = tree.run("tsan")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("test_frame_JobsPool --gtest_filter=Ranges/JobsPoolRangeTest.PiecesCoverTheRangeExactlyOnce/*",
                      result.stdout.splitlines())

    def test_a_renamed_fuzz_target_leaves_its_corpus_dictionary_and_seeds_named(self):
        # bmp has seeds, svg_load seeds and a dictionary, jpeg a committed corpus, tiff slow
        # inputs: each folder or file that keeps the old name is reported once the source is gone.
        fuzz = self.tree.path("fuzz")
        shutil.rmtree(fuzz)
        mirror(os.path.join(ROOT, "fuzz"), fuzz, skip=("bmp.cpp", "svg_load.cpp", "jpeg.cpp", "tiff.cpp"))
        for rel in ("svg_load.dict", "corpus/jpeg", "slow/tiff"):
            self.assertTrue(os.path.exists(os.path.join(ROOT, "fuzz", rel)), rel)
        result = self.tree.run("fuzz")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("fuzz/svg_load.dict", result.stderr)
        self.assertIn("fuzz/corpus/jpeg", result.stderr)
        self.assertIn("fuzz/slow/tiff", result.stderr)
        result = self.tree.run("seeds")
        self.assertNotEqual(result.returncode, 0)
        for target in ("bmp", "svg_load"):
            self.assertIn("seeds for %s," % target, result.stderr)


if __name__ == "__main__":
    unittest.main()
