#!/usr/bin/env python3
"""Every connection outside the tests names its signal and its slot by member pointer, so that
the compiler checks both: no source outside tests/ spells a signal or slot as text through the
toolkit's SIGNAL and SLOT macros (the tests may, for QSignalSpy and the like)."""

import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SKIPPED = {"tests", "build"}
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".mm")
MACRO = re.compile(r"\b(SIGNAL|SLOT)\s*\(")


def textual_connections(root):
    """The file:line of every SIGNAL( or SLOT( under root, the skipped folders aside."""
    found = []
    for top, folders, files in os.walk(root):
        if top == root:
            folders[:] = [f for f in folders if f not in SKIPPED and not f.startswith(".")]
        for name in files:
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(top, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if MACRO.search(line):
                        found.append(f"{os.path.relpath(path, root)}:{number}: {line.strip()}")
    return found


class ConnectionsTest(unittest.TestCase):
    def test_product_sources_connect_by_member_pointer(self):
        found = textual_connections(ROOT)
        self.assertEqual(found, [], "connections by text:\n" + "\n".join(found))


if __name__ == "__main__":
    unittest.main()
