#!/usr/bin/env python3
"""Lists the test programs, fuzz targets and benchmarks that the build's CMake files name one by
one, with the program each resolves to, and fails on a name that none has: CMake itself stops only
on some of them (a link of a missing target, and only in a configuration that builds that folder),
while a list entry, a comparison with a program's name or a filter that matches no case is
silently true of nothing.

Usage: check-program-names.py [--root CHECKOUT]
       check-program-names.py [--root CHECKOUT] --source SOURCE --filter=FILTER
           (fails on a pattern of the gtest filter that matches no case of SOURCE, a path in CHECKOUT;
           a parameterised or typed case is matched under the names of its instances, e.g.
           Prefix/Suite.Name/* or Suite/*.Name, as gtest runs it, with the prefixes that the
           source instantiates its suite with)

Programs come from their sources, as the CMake files make them: tests/<folder>/<Name>_test.cpp is
test_<folder>_<Name>, fuzz/<name>.cpp is fuzz_<name> and replay_<name>, bench/<name>.cpp is
bench_<name>."""

import argparse
import glob
import os
import re
import string
import sys

# Commands whose target arguments are programs; the prefix tells which kind.
TARGET_COMMANDS = {
    "target_link_libraries", "target_link_options", "target_compile_definitions", "target_compile_options",
    "target_include_directories", "target_precompile_headers", "target_sources", "add_dependencies",
    "set_target_properties",
}
PROGRAM = re.compile(r"^(test|fuzz|replay|bench)_[A-Za-z0-9_]+$")
# In each file, the prefix its loop gives the variable `name`.
NAME_PREFIX = {
    "tests/CMakeLists.txt": "test_",
    "tests/fuzz/CMakeLists.txt": "replay_",
    "fuzz/CMakeLists.txt": "fuzz_",
    "bench/CMakeLists.txt": "bench_",
}


def programs(root):
    """Every program's name with its source (relative to root)."""
    found = {}
    tests = os.path.join(root, "tests")
    for source in glob.glob(os.path.join(tests, "**", "*_test.cpp"), recursive=True):
        rel = os.path.relpath(source, tests)
        found["test_" + rel[: -len("_test.cpp")].replace(os.sep, "_")] = os.path.relpath(source, root)
    for source in glob.glob(os.path.join(root, "fuzz", "*.cpp")):
        name = os.path.splitext(os.path.basename(source))[0]
        found["fuzz_" + name] = found["replay_" + name] = os.path.relpath(source, root)
    for source in glob.glob(os.path.join(root, "bench", "*.cpp")):
        found["bench_" + os.path.splitext(os.path.basename(source))[0]] = os.path.relpath(source, root)
    return found


def commands(text):
    """The CMake commands of text as (line, name, [arguments]), comments and quotes removed."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(((?:[^()]|\([^()]*\))*)\)", text):
        line = text.count("\n", 0, m.start()) + 1
        words = [w.strip('"') for w in re.findall(r'"[^"]*"|[^\s()]+', m.group(2))]
        yield line, m.group(1).lower(), words


def named(rel, text):
    """The names the file gives: (line, program, what names it, gtest filter or None)."""
    prefix = NAME_PREFIX.get(rel)
    for line, command, words in commands(text):
        if command in TARGET_COMMANDS and words:
            targets = words[:1] if command != "add_dependencies" else words
            for w in targets:
                if PROGRAM.match(w):
                    yield line, w, command, None
        if command == "set" and words and words[0] == "vf_fixed_locale_tests":
            for w in words[1:]:
                yield line, "test_" + w, "vf_fixed_locale_tests", None
        if command == "add_test" and "COMMAND" in words:
            at = words.index("COMMAND") + 1
            if at < len(words) and PROGRAM.match(words[at]):
                filters = [w.split("=", 1)[1] for w in words[at + 1:] if w.startswith("--gtest_filter=")]
                yield line, words[at], "add_test", filters[0] if filters else None
        if command in ("if", "elseif") and prefix:
            for i, w in enumerate(words[:-2]):
                if w == "name" and words[i + 1] == "STREQUAL":
                    yield line, prefix + words[i + 2], "name STREQUAL", None


# The characters gtest allows in the parts of a name that an instance adds: the instantiation's
# prefix, a parameter's or a type's name (by default its index).
NAME_CHARS = frozenset(string.ascii_letters + string.digits + "_")
# Stands in a shape for one of those parts: one or more name characters.
PART = None


def shapes(macro, suite, name, prefixes):
    """The full names a case of the source runs under in gtest, as shapes: literal characters and
    PART for a part that its instances fill in. A parameterised case runs only as its instances,
    never under its plain name, under the prefixes of its suite's instantiations in the source
    (an empty one leaves no /), or any prefix when the source instantiates the suite nowhere."""
    plain = list(suite + "." + name)
    if macro == "TEST_P":
        instance = plain + ["/", PART]
    elif macro == "TYPED_TEST":
        return [list(suite + "/") + [PART] + list("." + name)]
    elif macro == "TYPED_TEST_P":
        instance = list(suite + "/") + [PART] + list("." + name)
    else:
        return [plain]
    if not prefixes:
        return [instance, [PART, "/"] + instance]
    return [list(p + "/") + instance if p else instance for p in sorted(prefixes)]


def source_cases(path):
    """The cases of a test source as (suite.name, its shapes)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    prefixes = {}
    instantiations = r"\bINSTANTIATE_(TYPED_)?TEST_(?:SUITE|CASE)_P\s*\(\s*(\w*)\s*,\s*(\w+)"
    for typed, prefix, suite in re.findall(instantiations, text):
        prefixes.setdefault(("TYPED_TEST_P" if typed else "TEST_P", suite), set()).add(prefix)
    pattern = r"\b(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)"
    return [("%s.%s" % (suite, name), shapes(macro, suite, name, prefixes.get((macro, suite))))
            for macro, suite, name in re.findall(pattern, text)]


def matches_some_name(pattern, shape):
    """Whether the gtest pattern (* any run of characters, ? one character, the rest themselves)
    matches a name of the shape for some filling of its parts: a walk through the pattern and the
    shape together, one character at a time, that reaches both ends."""
    def settled(states):
        # A * may match nothing; a part that has taken a character may end.
        todo, seen = list(states), set(states)
        while todo:
            i, j, inside = todo.pop()
            after = []
            if i < len(pattern) and pattern[i] == "*":
                after.append((i + 1, j, inside))
            if inside:
                after.append((i, j + 1, False))
            for s in after:
                if s not in seen:
                    seen.add(s)
                    todo.append(s)
        return seen

    literals = {c for c in pattern if c not in "*?"} | {c for c in shape if c is not PART}
    # One name character that is no literal stands for all such characters.
    alphabet = literals | set(sorted(NAME_CHARS - literals)[:1])
    seen = settled({(0, 0, False)})
    todo = list(seen)
    while todo:
        i, j, inside = todo.pop()
        if i == len(pattern) and j == len(shape):
            return True
        if i == len(pattern) or j == len(shape):
            continue
        for c in alphabet:
            if pattern[i] not in "*?" and pattern[i] != c:
                continue
            if shape[j] is PART:
                if c not in NAME_CHARS:
                    continue
                shape_next = (j, True)
            elif shape[j] == c:
                shape_next = (j + 1, False)
            else:
                continue
            step = (i if pattern[i] == "*" else i + 1,) + shape_next
            for s in settled({step}):
                if s not in seen:
                    seen.add(s)
                    todo.append(s)
    return False


def unmatched_patterns(gtest_filter, cases):
    patterns = [p for p in re.split(r"[:-]", gtest_filter) if p]
    return [p for p in patterns if not any(matches_some_name(p, s) for _, case_shapes in cases for s in case_shapes)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--source", help="a test source, in the checkout, whose cases --filter must match")
    parser.add_argument("--filter", help="a gtest filter (give it as --filter=FILTER: it may start with -)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.source:
        unmatched = unmatched_patterns(args.filter or "", source_cases(os.path.join(root, args.source)))
        for p in unmatched:
            print("the filter pattern %s matches no case of %s" % (p, args.source), file=sys.stderr)
        sys.exit(1 if unmatched else 0)
    known = programs(root)
    status = 0
    for rel in NAME_PREFIX:
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for line, program, what, gtest_filter in named(rel, text):
            if program not in known:
                print("%s:%d: %s names %s, which no source makes" % (rel, line, what, program), file=sys.stderr)
                status = 1
                continue
            if gtest_filter:
                for p in unmatched_patterns(gtest_filter, source_cases(os.path.join(root, known[program]))):
                    print("%s:%d: the filter pattern %s matches no case of %s" % (rel, line, p, known[program]),
                          file=sys.stderr)
                    status = 1
            print("%s:%d: %s %s" % (rel, line, program, known[program]))
    sys.exit(status)


if __name__ == "__main__":
    main()
