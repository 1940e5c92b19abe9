#!/usr/bin/env python3
"""Checks that the product's libraries form floors.

The libraries and their dependencies are declared in cmake/Libraries.cmake, one
`vf_library(...)` call each. A library is a folder: a source belongs to the library of the
deepest declared folder that holds it. This script reads those declarations and every product
source, then fails, naming file and line, when
  - a declaration lists files, or names a folder another library names,
  - a source includes a header of a library its own library does not declare as a dependency,
  - a header includes a header of another library that its library declares only PRIVATE
    (whoever includes the first header needs the second library too),
  - a source includes a project header that belongs to no library,
  - a source sits in a product folder but in no library,
  - or the declared dependency graph has a cycle.

Usage: check-layers.py [--root DIR] [--suggest]
  --suggest  prints, per library, the libraries its headers (PUBLIC) and its other sources
             (PRIVATE) actually include, instead of checking.
"""

import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = (".cpp", ".h")
# The folders of the product's code; tools/, tests/, bench/ and fuzz/ are not part of it.
PRODUCT_FOLDERS = ("platform", "frame", "pixels", "RPC", "compositing", "engine", "colour", "document",
                   "display", "view", "widgets", "styles", "product", "formats", "resources")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/([^"]+)"')
CALL_RE = re.compile(r"vf_library\s*\(([^)]*)\)", re.S)
KEYWORDS = ("FOLDER", "PUBLIC", "PRIVATE")


class Library:
    def __init__(self, name, folder, public, private, line):
        self.name = name
        self.folder = folder  # relative to the source root: "frame", "frame/work"
        self.public = public
        self.private = private
        self.line = line

    def deps(self):
        return self.public + self.private


def parse_libraries(path):
    text = open(path, encoding="utf-8").read()
    # Drop comments so that a commented-out declaration does not count.
    text = re.sub(r"#[^\n]*", "", text)
    libraries = {}
    for match in CALL_RE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        words = match.group(1).split()
        if not words:
            raise SystemExit(f"{path}:{line}: vf_library without a name")
        name = words[0]
        fields = {k: [] for k in KEYWORDS}
        current = None
        for w in words[1:]:
            if w == "FILES":
                raise SystemExit(f"{path}:{line}: vf_library({name}) lists files: a library is a "
                                 f"folder; move the files into a folder of their own")
            if w in KEYWORDS:
                current = w
            elif current is None:
                raise SystemExit(f"{path}:{line}: unexpected word '{w}' in vf_library({name})")
            else:
                fields[current].append(w)
        if len(fields["FOLDER"]) != 1:
            raise SystemExit(f"{path}:{line}: vf_library({name}) needs one FOLDER")
        if name in libraries:
            raise SystemExit(f"{path}:{line}: vf_library({name}) declared twice")
        folder = fields["FOLDER"][0].strip("/")
        for other in libraries.values():
            if other.folder == folder:
                raise SystemExit(f"{path}:{line}: vf_library({name}) names folder {folder}, "
                                 f"which is already {other.name}'s")
        libraries[name] = Library(name, folder, fields["PUBLIC"], fields["PRIVATE"], line)
    return libraries


def library_of(rel, by_folder):
    """The library of the deepest declared folder holding the source-root-relative path."""
    folder = os.path.dirname(rel)
    while folder:
        if folder in by_folder:
            return by_folder[folder]
        folder = os.path.dirname(folder)
    return None


def find_cycle(libraries):
    state = {}
    stack = []

    def visit(name):
        state[name] = 1
        stack.append(name)
        for dep in libraries[name].deps():
            if dep not in libraries:
                continue
            if state.get(dep) == 1:
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        stack.pop()
        state[name] = 2
        return None

    for name in sorted(libraries):
        if name not in state:
            cycle = visit(name)
            if cycle:
                return cycle
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--suggest", action="store_true")
    args = parser.parse_args()
    root = args.root
    decl = os.path.join(root, "cmake", "Libraries.cmake")
    libraries = parse_libraries(decl)
    errors = []

    by_folder = {lib.folder: lib for lib in libraries.values()}

    for lib in libraries.values():
        for dep in lib.deps():
            if dep not in libraries:
                errors.append(f"{decl}:{lib.line}: {lib.name} depends on undeclared library {dep}")

    cycle = find_cycle(libraries)
    if cycle:
        errors.append(f"{decl}: dependency cycle: {' -> '.join(cycle)}")

    # Every source of a product folder, with the library that compiles it.
    owner = {}
    top_folders = {folder.split("/", 1)[0] for folder in by_folder}
    for folder in sorted(top_folders | set(PRODUCT_FOLDERS)):
        base = os.path.join(root, folder)
        for dirpath, _dirs, names in os.walk(base):
            for n in sorted(names):
                if not n.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(dirpath, n)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                lib = library_of(rel, by_folder)
                if lib is None:
                    errors.append(f"{rel}: belongs to no library")
                    continue
                owner[rel] = lib

    used = {name: set() for name in libraries}
    used_by_headers = {name: set() for name in libraries}
    for rel, lib in sorted(owner.items()):
        if os.path.basename(rel) == "main.cpp":
            continue  # program entry points link the libraries themselves
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, text in enumerate(f, 1):
                m = INCLUDE_RE.match(text)
                if not m:
                    continue
                target = f"{m.group(1)}/{m.group(2)}"
                if not os.path.exists(os.path.join(root, target)):
                    if m.group(1) in top_folders:
                        errors.append(f"{rel}:{number}: includes missing header {target}")
                    continue
                target_lib = owner.get(target)
                if target_lib is None:
                    errors.append(f"{rel}:{number}: includes {target}, which belongs to no library")
                    continue
                if target_lib is lib:
                    continue
                used[lib.name].add(target_lib.name)
                if rel.endswith(".h"):
                    used_by_headers[lib.name].add(target_lib.name)
                if target_lib.name not in lib.deps():
                    errors.append(f"{rel}:{number}: {lib.name} includes {target} of {target_lib.name}, "
                                  f"which {lib.name} does not declare as a dependency")
                elif rel.endswith(".h") and target_lib.name not in lib.public:
                    errors.append(f"{rel}:{number}: header includes {target} of {target_lib.name}, "
                                  f"which {lib.name} declares PRIVATE (make it PUBLIC)")

    if args.suggest:
        for name in sorted(used):
            public = sorted(used_by_headers[name])
            private = sorted(used[name] - used_by_headers[name])
            print(f"{name}: PUBLIC {' '.join(public)} PRIVATE {' '.join(private)}")
        return 0

    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        print(f"check-layers: {len(errors)} error(s)", file=sys.stderr)
        return 1
    print(f"check-layers: {len(libraries)} libraries, {len(owner)} sources, no upward include, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
