#!/usr/bin/env python3
"""Checks that the product's libraries form floors.

The libraries and their dependencies are declared in cmake/Libraries.cmake, one
`vf_library(...)` call each. This script reads those declarations and every product source,
then fails, naming file and line, when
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
KEYWORDS = ("FOLDER", "FILES", "PUBLIC", "PRIVATE")


class Library:
    def __init__(self, name, folder, files, public, private, line):
        self.name = name
        self.folder = folder
        self.files = files  # stems ("frame/DataUtils") or folder prefixes ("resources/cursors/")
        self.public = public
        self.private = private
        self.line = line

    def deps(self):
        return self.public + self.private

    def owns(self, stem):
        for f in self.files:
            if f.endswith("/") and stem.startswith(f):
                return True
            if stem == f:
                return True
        return False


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
        libraries[name] = Library(name, fields["FOLDER"][0], fields["FILES"], fields["PUBLIC"],
                                  fields["PRIVATE"], line)
    return libraries


def library_of(stem, libraries, by_folder):
    folder = stem.split("/", 1)[0]
    candidates = by_folder.get(folder, [])
    for lib in candidates:
        if lib.files and lib.owns(stem):
            return lib
    rest = [lib for lib in candidates if not lib.files]
    return rest[0] if rest else None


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

    by_folder = {}
    for lib in libraries.values():
        by_folder.setdefault(lib.folder, []).append(lib)
    for folder, libs in by_folder.items():
        if len([lib for lib in libs if not lib.files]) > 1:
            errors.append(f"{decl}: folder {folder} has more than one library without FILES")

    for lib in libraries.values():
        for dep in lib.deps():
            if dep not in libraries:
                errors.append(f"{decl}:{lib.line}: {lib.name} depends on undeclared library {dep}")

    cycle = find_cycle(libraries)
    if cycle:
        errors.append(f"{decl}: dependency cycle: {' -> '.join(cycle)}")

    # Every source of a product folder, with the library that compiles it.
    owner = {}
    for folder in sorted(set(by_folder) | set(PRODUCT_FOLDERS)):
        base = os.path.join(root, folder)
        for dirpath, _dirs, names in os.walk(base):
            for n in sorted(names):
                if not n.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(dirpath, n)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                stem = os.path.splitext(rel)[0]
                lib = library_of(stem, libraries, by_folder)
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
                    if m.group(1) in by_folder:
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
