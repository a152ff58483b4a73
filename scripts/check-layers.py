#!/usr/bin/env python3
"""Checks the libraries below src/ against the table of which library may use which.

A file may include headers of its own library and of the libraries its library may use, nothing
else; includes are flat ("dtaHost.h"), so a header is found by its file name. The CMake links of
each library are exactly the libraries of its row: PUBLIC where a header of the library includes
one of theirs (code above needs them too), PRIVATE where only its sources do. Below ui/ no file
includes a Qt widget header.

Usage: check-layers.py [SRC] [--widgets QT_WIDGETS_INCLUDE_FOLDER]
"""
import argparse
import glob
import pathlib
import re
import sys

# Which library may use which. Read it top to bottom: the program, its windows, the command table,
# the features, then the layers every feature shares.
USES = {
    "kelmirad": ["ui", "run", "basis", "platform"],
    "ui": ["commands", "admin", "exchange", "datacenter", "dbupdate", "run", "letters", "printing", "mail",
           "reports", "sample_templates", "model", "basis", "office", "platform", "utilities"],
    "commands": ["admin", "exchange", "datacenter", "run", "host_generator", "letters", "printing", "mail",
                 "reports", "model", "basis", "platform", "utilities"],
    "admin": ["exchange", "run", "mail", "reports", "model", "basis", "office", "platform", "utilities"],
    "dbupdate": ["exchange", "model", "basis", "platform", "utilities"],
    "exchange": ["run", "mail", "model", "basis", "platform", "utilities"],
    "datacenter": ["run", "letters", "printing", "mail", "reports", "model", "basis", "platform", "utilities"],
    "run": ["letters", "printing", "mail", "reports", "model", "basis", "office", "platform", "utilities"],
    "host_generator": ["basis"],
    "letters": ["printing", "model", "basis", "office", "platform"],
    "sample_templates": ["office"],
    "printing": ["reports", "model", "basis", "office", "platform", "utilities"],
    "mail": ["mailjob", "reports", "model", "basis", "office", "platform", "utilities"],
    "mailjob": ["platform", "utilities"],
    "reports": ["model", "basis", "office", "platform", "utilities"],
    "model": ["basis", "office", "platform", "utilities"],
    "basis": ["platform", "utilities"],
    "platform": ["utilities"],
    "office": [],
    "utilities": [],
}

# Folders whose files are widgets; everything else is logic and may not include a widget header.
WIDGET_FOLDERS = {"ui", "app"}

INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]', re.M)
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
TARGET = re.compile(r'\b(add_library|add_executable|target_sources)\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)', re.S)
LINKS = re.compile(r'\btarget_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)', re.S)


def short(target):
    return target[len("kelmirad_"):] if target.startswith("kelmirad_") else target


def read_targets(src):
    """Source files of each library, its links by kind, and each folder's main library."""
    owner = {}
    links = {}
    folder_library = {}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
        for verb, target, rest in TARGET.findall(text):
            name = short(target)
            if verb != "target_sources":
                links.setdefault(name, {"PUBLIC": set(), "PRIVATE": set()})
                folder = cmake.parent.relative_to(src).as_posix()
                if verb == "add_executable" or target == "kelmirad_" + folder:
                    folder_library[folder] = name
            for token in rest.split():
                if token.endswith((".cpp", ".h")):
                    owner[(cmake.parent / token).resolve()] = name
        for target, rest in LINKS.findall(text):
            kind = "PUBLIC"
            for token in rest.split():
                if token in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    kind = "PUBLIC" if token == "INTERFACE" else token
                elif token.startswith("kelmirad_"):
                    links[short(target)][kind].add(short(token))
                elif token == "Qt6::Widgets":
                    links[short(target)][kind].add("Qt6::Widgets")
    return owner, links, folder_library


def library_of(path, src, owner, folder_library):
    """A file's library: the one that lists it or the source beside it, else its folder's."""
    for candidate in (path, path.with_suffix(".cpp")):
        if candidate.resolve() in owner:
            return owner[candidate.resolve()]
    return folder_library.get(path.parent.relative_to(src).parts[0])


def widget_headers(folder):
    names = {p.name for p in pathlib.Path(folder).iterdir()} if folder else set()
    return names | {"QtWidgets"}


def find_widget_folder():
    found = sorted(glob.glob("/usr/include/*/qt6/QtWidgets")) + sorted(glob.glob("/usr/include/qt6/QtWidgets"))
    return found[0] if found else None


def cycles(uses):
    faults = []
    state = {}

    def visit(node, path):
        if state.get(node) == "done":
            return
        if state.get(node) == "open":
            faults.append("the table has a circle: " + " -> ".join(path[path.index(node):] + [node]))
            return
        state[node] = "open"
        for used in uses.get(node, ()):
            visit(used, path + [node])
        state[node] = "done"

    for node in uses:
        visit(node, [])
    return faults


def check(src, widgets_folder, uses=USES):
    faults = cycles(uses)
    owner, links, folder_library = read_targets(src)
    for name in sorted(set(links) - set(uses)):
        faults.append(f"library {name} is not in the table")
    for name in sorted(set(uses) - set(links)):
        faults.append(f"the table names library {name}, which CMake does not build")

    headers = {}
    files = [f for f in sorted(src.rglob("*")) if f.suffix in (".h", ".cpp") and f.parent != src]
    for f in files:
        if f.suffix == ".h":
            headers.setdefault(f.name, set()).add(library_of(f, src, owner, folder_library))
    widget_names = widget_headers(widgets_folder)

    used_by_headers = {name: set() for name in links}
    used = {name: set() for name in links}
    for f in files:
        own = library_of(f, src, owner, folder_library)
        folder = f.relative_to(src).parts[0]
        text = f.read_text(encoding="utf-8")
        where = f.relative_to(src).as_posix()
        if folder not in WIDGET_FOLDERS:
            for name in INCLUDE.findall(text):
                if pathlib.PurePath(name).parts[0] in widget_names:
                    faults.append(f"{where}: {name} is a widget header; widgets live in ui/")
        for name in QUOTED.findall(text):
            for target in headers.get(pathlib.PurePath(name).name, ()):
                if target == own:
                    continue
                if target not in uses.get(own, ()):
                    faults.append(f"{where}: {name} belongs to {target}, which {own} may not use")
                    continue
                used[own].add(target)
                if f.suffix == ".h":
                    used_by_headers[own].add(target)

    for name in sorted(set(links) & set(uses)):
        public, private = links[name]["PUBLIC"], links[name]["PRIVATE"]
        if "Qt6::Widgets" in public | private and name not in WIDGET_FOLDERS:
            faults.append(f"library {name} links Qt6::Widgets; only ui/ may")
        public.discard("Qt6::Widgets")
        private.discard("Qt6::Widgets")
        linked = public | private
        for missing in sorted(set(uses[name]) - linked):
            faults.append(f"library {name} may use {missing} by the table but does not link it")
        for extra in sorted(linked - set(uses[name])):
            faults.append(f"library {name} links {extra}, which the table does not give it")
        for unused in sorted(set(uses[name]) - used[name]):
            faults.append(f"library {name} may use {unused} by the table, but no file of it does")
        for target in sorted(used_by_headers[name] - public):
            faults.append(f"a header of {name} includes one of {target}: link it PUBLIC")
        for target in sorted(public - used_by_headers[name]):
            faults.append(f"no header of {name} includes one of {target}: link it PRIVATE")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("src", nargs="?", default="src")
    parser.add_argument("--widgets", default=None)
    args = parser.parse_args()
    widgets = args.widgets or find_widget_folder()
    if not widgets or not pathlib.Path(widgets).is_dir():
        print("Qt's widget headers (QtWidgets) were not found; pass their folder with --widgets")
        return 2
    faults = check(pathlib.Path(args.src).resolve(), widgets)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
