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
  - the declared dependency graph has a cycle,
  - a library's folder lies inside another library's folder, but the nested library is not on a
    lower floor than the library whose folder holds it (a subfolder is a part its parent builds
    on); skipped when the graph has a cycle,
  - a library whose folder lies outside a nested library's parent folder declares the nested
    library, or a source outside that folder includes one of its headers: a nested library is a
    private part of its parent, and a library that others share has a top-level folder,
  - a source of the document model or the file formats (a library of GUARDED_LIBRARIES or one
    whose folder lies inside theirs) includes a header of an interface library
    (INTERFACE_LIBRARIES),
  - or such a library declares an interface library, directly or through its declared
    dependencies.

A library's floor is 0 when it declares no project dependency, else 1 + the highest floor of
its declared dependencies, PUBLIC and PRIVATE.

Usage: check-layers.py [--root DIR] [--suggest]
  --suggest  prints, per library, its floor and the libraries its headers (PUBLIC) and its other
             sources (PRIVATE) actually include, instead of checking:
             `name: FLOOR n PUBLIC a b PRIVATE c d` (FLOOR ? when the graph has a cycle).
"""

import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = (".cpp", ".h")
# The folders of the product's code; tools/, tests/, bench/ and fuzz/ are not part of it.
PRODUCT_FOLDERS = ("application", "colour", "compositing", "config", "display", "document", "engine",
                   "formats", "frame", "geometry", "gradient", "hostbridge", "imagebridge", "linalg",
                   "panels", "pixels", "platform", "product", "resources", "styles", "stylecolors", "view",
                   "widgets", "windowshadow", "workimages", "worker", "workspace")
# The interface: windows, widgets, styles and the OpenGL display.
INTERFACE_LIBRARIES = ("vf_view", "vf_widgets", "vf_widgets_view", "vf_styles", "vf_display")
# The document model and the file formats, which must build without any interface library; so must
# every library whose folder lies inside one of theirs.
GUARDED_LIBRARIES = ("vf_document", "vf_formats")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/([^"]+)"')
CALL_RE = re.compile(r"vf_library\s*\(([^)]*)\)", re.S)
KEYWORDS = ("FOLDER", "PUBLIC", "PRIVATE")


class Library:
    def __init__(self, name, folder, public, private, line):
        self.name = name
        self.folder = folder  # relative to the source root: "frame", "hostbridge"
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


def compute_floors(libraries):
    """Floor per library from the declared graph, which must have no cycle; dependencies that are
    not declared count for nothing (they are reported on their own)."""
    floors = {}

    def floor(name):
        if name not in floors:
            deps = [d for d in libraries[name].deps() if d in libraries]
            floors[name] = 1 + max(floor(d) for d in deps) if deps else 0
        return floors[name]

    for name in libraries:
        floor(name)
    return floors


def enclosing_library(lib, by_folder):
    """The library of the nearest declared folder strictly above lib's folder, or None."""
    folder = os.path.dirname(lib.folder)
    while folder:
        if folder in by_folder:
            return by_folder[folder]
        folder = os.path.dirname(folder)
    return None


def inside(path, folder):
    """True when the source-root-relative path (a file or a folder) lies in folder or is it."""
    return path == folder or path.startswith(folder + "/")


def guarded_libraries(libraries):
    folders = [libraries[n].folder for n in GUARDED_LIBRARIES if n in libraries]
    return {lib.name for lib in libraries.values()
            if any(lib.folder == f or lib.folder.startswith(f + "/") for f in folders)}


def interface_paths(start, libraries):
    """The shortest declared path from start to each interface library it reaches first: the
    search stops at an interface library, since dropping it drops what lies beyond it."""
    found = {}
    parent = {start: None}
    queue = [start]
    for name in queue:
        for dep in libraries[name].deps():
            if dep not in libraries or dep in parent:
                continue
            parent[dep] = name
            if dep in INTERFACE_LIBRARIES:
                path = [dep]
                while parent[path[-1]] is not None:
                    path.append(parent[path[-1]])
                found[dep] = path[::-1]
            else:
                queue.append(dep)
    return found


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
        floors = None
    else:
        floors = compute_floors(libraries)
        for lib in sorted(libraries.values(), key=lambda l: l.line):
            parent = enclosing_library(lib, by_folder)
            if parent is not None and floors[lib.name] >= floors[parent.name]:
                errors.append(f"{decl}:{lib.line}: {lib.name} (floor {floors[lib.name]}) lies in folder "
                              f"{parent.folder} of {parent.name} (floor {floors[parent.name]}): a nested "
                              f"library must be on a lower floor than its parent's; move it out")

    # A nested library is a private part of the library whose folder holds it: only that parent
    # and the libraries inside the parent's folder may declare it.
    parent_of = {}
    for lib in libraries.values():
        parent = enclosing_library(lib, by_folder)
        if parent is not None:
            parent_of[lib.name] = parent
    for lib in sorted(libraries.values(), key=lambda l: l.line):
        for dep in lib.deps():
            parent = parent_of.get(dep)
            if parent is None or lib is parent or inside(lib.folder, parent.folder):
                continue
            errors.append(f"{decl}:{lib.line}: {lib.name} declares {dep}, which lies in folder {parent.folder} "
                          f"of {parent.name}: a nested library is a private part of its parent; give {dep} a "
                          f"top-level folder of its own")

    guarded = guarded_libraries(libraries)
    for name in sorted(guarded, key=lambda n: libraries[n].line):
        for iface, path in sorted(interface_paths(name, libraries).items()):
            errors.append(f"{decl}:{libraries[name].line}: {name} depends on interface library {iface} "
                          f"(through {' -> '.join(path)})")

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
                parent = parent_of.get(target_lib.name)
                if parent is not None and not inside(rel, parent.folder):
                    errors.append(f"{rel}:{number}: includes {target} of {target_lib.name}, which lies in folder "
                                  f"{parent.folder} of {parent.name}: a nested library is a private part of its "
                                  f"parent, used by nothing outside the parent's folder")
                used[lib.name].add(target_lib.name)
                if rel.endswith(".h"):
                    used_by_headers[lib.name].add(target_lib.name)
                if lib.name in guarded and target_lib.name in INTERFACE_LIBRARIES:
                    # Declaring the dependency would not fix this, so say only what would.
                    errors.append(f"{rel}:{number}: {lib.name} includes {target} of interface library "
                                  f"{target_lib.name}: the document model and the file formats build "
                                  f"without any interface library")
                elif target_lib.name not in lib.deps():
                    errors.append(f"{rel}:{number}: {lib.name} includes {target} of {target_lib.name}, "
                                  f"which {lib.name} does not declare as a dependency")
                elif rel.endswith(".h") and target_lib.name not in lib.public:
                    errors.append(f"{rel}:{number}: header includes {target} of {target_lib.name}, "
                                  f"which {lib.name} declares PRIVATE (make it PUBLIC)")

    if args.suggest:
        for name in sorted(used):
            public = sorted(used_by_headers[name])
            private = sorted(used[name] - used_by_headers[name])
            floor = floors[name] if floors is not None else "?"
            print(f"{name}: FLOOR {floor} PUBLIC {' '.join(public)} PRIVATE {' '.join(private)}")
        return 0

    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        print(f"check-layers: {len(errors)} error(s)", file=sys.stderr)
        return 1
    print(f"check-layers: {len(libraries)} libraries, {len(owner)} sources, no upward include, no cycle, "
          f"nested libraries private to their parents, model and formats free of the interface")
    return 0


if __name__ == "__main__":
    sys.exit(main())
