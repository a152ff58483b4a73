#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder above its own.

The folders are layered; each may include its own headers and those of the folders below it.
Includes are flat ("dtaHost.h"), so a header is found by its file name.
"""
import pathlib
import re
import sys

# Top to bottom. Folders on one line stand side by side and may not include each other.
LAYERS = [
    ["app"],
    ["ui"],
    ["commands"],
    ["datacenter"],
    ["run"],
    ["letters"],
    ["printing"],
    ["mail"],
    ["reports"],
    ["dbupdate"],
    ["model"],
    ["basis"],
    ["platform"],
    ["office", "utilities"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path, src):
    return path.relative_to(src).parts[0]


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src").resolve()
    rank = {name: i for i, line in enumerate(LAYERS) for name in line}
    headers = {}
    for header in src.rglob("*.h"):
        headers.setdefault(header.name, set()).add(folder_of(header, src))
    unknown = sorted({folder_of(f, src) for f in src.rglob("*.[ch]*") if f.parent != src} - set(rank))
    if unknown:
        print("folders without a layer: " + ", ".join(unknown))
        return 1
    faults = []
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".h", ".cpp") or source.parent == src:
            continue
        own = folder_of(source, src)
        for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
            for target in headers.get(pathlib.PurePath(name).name, ()):
                if target != own and rank[target] <= rank[own]:
                    faults.append(f"{source.relative_to(src)}: {name} ({own} -> {target})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
