#!/usr/bin/env python3
"""The program's layers, each allowed to use only those below it: the line engine at the bottom,
the structure library on it (read, edit and write around the tree), the link checker, the
converter and the Qt layer on those, the windows on top. No layer under the Qt one includes a Qt
header. Includes are by bare name, so each header's layer is where the file lies.

Usage: check_layers.py SOURCE_ROOT; prints every include that reaches the wrong way, exits 1 if any.
"""
import pathlib
import re
import sys

# A layer and the layers it may include from (itself always).
USES = {
    "version": set(),
    "conversion": set(),
    "bookmarks": {"conversion"},
    "bookmarks/read": {"conversion", "bookmarks"},
    "bookmarks/edit": {"conversion", "bookmarks", "bookmarks/read"},
    "bookmarks/write": {"conversion", "bookmarks", "bookmarks/edit"},
    "linkcheck": {"conversion", "bookmarks", "bookmarks/read", "bookmarks/edit", "bookmarks/write"},
    "cli": {"version", "conversion", "bookmarks", "bookmarks/read", "bookmarks/edit", "bookmarks/write",
            "linkcheck"},
    "platform": {"version", "conversion", "bookmarks", "bookmarks/read", "bookmarks/edit", "bookmarks/write"},
    "ui": {"version", "conversion", "bookmarks", "bookmarks/read", "bookmarks/edit", "bookmarks/write",
           "platform"},
}
# The top of the structure library runs the whole flow: its service calls every reader and writer.
USES["bookmarks"] |= {"bookmarks/read", "bookmarks/edit", "bookmarks/write"}
WITHOUT_QT = {"version", "conversion", "bookmarks", "bookmarks/read", "bookmarks/edit", "bookmarks/write",
              "linkcheck", "cli"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(path, root):
    parts = path.relative_to(root).parts
    if parts[0] == "bookmarks" and len(parts) > 2:
        return "bookmarks/" + parts[1]
    return parts[0]


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    sources = [p for layer in ("version", "conversion", "bookmarks", "linkcheck", "cli", "platform", "ui")
               for p in (root / layer).rglob("*") if p.suffix in (".h", ".cpp", ".in")]
    home = {}
    for path in sources:
        home.setdefault(path.name, layer_of(path, root))
    faults = []
    for path in sources:
        layer = layer_of(path, root)
        for quote, name in INCLUDE.findall(path.read_text(errors="replace")):
            if quote == "<" and layer in WITHOUT_QT and re.match(r"Qt|Q[A-Z]", name):
                faults.append(f"{path.relative_to(root)}: <{name}> is Qt, which {layer}/ does not use")
            target = home.get(pathlib.PurePath(name).name) if quote == '"' else None
            if target and target != layer and target not in USES[layer]:
                faults.append(f"{path.relative_to(root)}: \"{name}\" is in {target}/, which {layer}/ does not use")
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files checked, {len(faults)} includes the wrong way")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
