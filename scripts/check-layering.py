#!/usr/bin/env python3
"""Fails when an #include crosses the build's layering.

Reads the target graph the CMake configure step writes (build/layering/
targets.txt, see cmake/Layering.cmake) and every tracked C and C++ file of
the repository, and reports, naming the file, the line and the missing link:

  * an engine file (engine/) that includes a header outside engine/;
  * a file that includes a header of a target its own target does not link,
    directly or through its links;
  * a test helper reached through the tests/ include root other than as
    "support/...", where it could stand in for a production header.

A file belongs to the targets that list it among their sources. A header
nobody lists belongs to the target of its source file (Foo.h to the target
of Foo.cpp) or else to its folder's target: the library of the nearest
folder that defines targets. A folder with several libraries (a base target
and one above it) must list such headers in one of them. Includes that
resolve to no file of the repository (system and generated headers) are
not judged.

Exit status: 0 when the layering holds, 1 when it does not, 2 on bad input.
"""

import argparse
import os
import re
import subprocess
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inl")
LIBRARY_TYPES = ("STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Target:
    def __init__(self, name, kind, folder):
        self.name = name
        self.kind = kind
        self.folder = folder
        self.sources = []
        self.links = []
        self.includes = []
        self.provides = []

    @property
    def is_library(self):
        return self.kind in LIBRARY_TYPES


def read_graph(path):
    targets = {}
    with open(path, encoding="utf-8") as graph:
        for number, line in enumerate(graph, 1):
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "target" and len(fields) == 4:
                targets[fields[1]] = Target(fields[1], fields[2], os.path.realpath(fields[3]))
            elif len(fields) == 3 and fields[1] in targets:
                target = targets[fields[1]]
                value = fields[2]
                if fields[0] == "source":
                    target.sources.append(os.path.realpath(value))
                elif fields[0] == "link":
                    target.links.append(value)
                elif fields[0] == "include":
                    target.includes.append(os.path.realpath(value))
                elif fields[0] == "provides":
                    target.provides.append(os.path.realpath(value))
                else:
                    raise ValueError(f"{path}:{number}: unknown fact {fields[0]!r}")
            else:
                raise ValueError(f"{path}:{number}: malformed line")
    return targets


def tracked_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                                capture_output=True, text=True).stdout.split("\0")
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            listed += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    return sorted(f for f in listed if f.endswith(SOURCE_SUFFIXES))


class Layering:
    def __init__(self, root, targets):
        self.root = os.path.realpath(root)
        self.targets = targets
        self.listed = defaultdict(list)  # absolute path -> targets listing it
        self.by_folder = defaultdict(list)  # target folder -> targets defined there
        for target in targets.values():
            self.by_folder[target.folder].append(target)
            for source in target.sources:
                self.listed[source].append(target)
        self.reach = {}
        self.roots = [self.root] + [os.path.join(self.root, r) for r in ("src", "tests", "bench")]
        self.tests_root = os.path.join(self.root, "tests")

    def reachable(self, target):
        """The target and every target it links, directly or through its links."""
        if target.name not in self.reach:
            seen, pending = set(), [target.name]
            while pending:
                name = pending.pop()
                if name in seen or name not in self.targets:
                    continue
                seen.add(name)
                pending += self.targets[name].links
            self.reach[target.name] = seen
        return self.reach[target.name]

    def search_path(self, target):
        """The include folders a target compiles with, in order."""
        path = list(target.includes)
        for name in sorted(self.reachable(target) - {target.name}):
            path += [p for p in self.targets[name].provides if p not in path]
        return path

    def owners(self, path):
        """The targets a file belongs to, or an error text when that is ambiguous."""
        if path in self.listed:
            return self.listed[path], None
        stem, suffix = os.path.splitext(path)
        if suffix in (".h", ".hpp", ".inl"):
            for companion in (stem + ".cpp", stem + ".cc", stem + ".c"):
                if companion in self.listed:
                    return self.listed[companion], None
        elif suffix in (".c", ".cc", ".cpp"):
            return [], None  # a source nothing builds is not judged
        return self.folder_owners(path)

    def folder_owners(self, path):
        """The library (or else the programs) of the nearest folder defining targets."""
        folder = os.path.dirname(path)
        while folder.startswith(self.root):
            candidates = self.by_folder.get(folder)
            if candidates:
                libraries = [t for t in candidates if t.is_library]
                if len(libraries) > 1:
                    names = ", ".join(sorted(t.name for t in libraries))
                    return [], f"belongs to none of {names}: list it among one's sources"
                return libraries or candidates, None
            if folder == self.root:
                break
            folder = os.path.dirname(folder)
        return [], None

    def resolve(self, including, text, search):
        """(absolute path, through which root) of an include, or (None, None)."""
        local = os.path.normpath(os.path.join(os.path.dirname(including), text))
        if os.path.isfile(local):
            return local, None
        for folder in search + [r for r in self.roots if r not in search]:
            candidate = os.path.normpath(os.path.join(folder, text))
            if os.path.isfile(candidate):
                return candidate, folder
        return None, None

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def check_file(self, relative):
        path = os.path.join(self.root, relative)
        includers, ambiguity = self.owners(path)
        problems = []
        if ambiguity:
            problems.append(f"{relative}: {ambiguity}")
        try:
            with open(path, encoding="utf-8", errors="replace") as source:
                lines = source.readlines()
        except OSError as error:
            return [f"{relative}: cannot be read ({error.strerror})"]
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            text = match.group(1)
            where = f"{relative}:{number}"
            search = self.search_path(includers[0]) if includers else list(self.roots)
            header, through = self.resolve(path, text, search)
            if header is None or not header.startswith(self.root + os.sep):
                continue
            header_rel = self.rel(header)
            providers, _ = self.owners(header)
            names = {p.name for p in providers}
            if relative.startswith("engine/") and not header_rel.startswith("engine/"):
                folder = os.path.dirname(header_rel)
                owner = " or ".join(sorted(names)) or "no target"
                linker = " or ".join(sorted(t.name for t in includers)) or "the engine"
                problems.append(f'{where}: the engine includes "{text}" from the client folder'
                                f" {folder}/ (target {owner}, which {linker} does not link and"
                                f" must not: the engine knows nothing of the client)")
                continue
            if through == self.tests_root and not text.startswith("support/"):
                problems.append(f'{where}: "{text}" reaches a test file through the tests/ root;'
                                f" shared test helpers live in tests/support/ and are included"
                                f' as "support/..."')
            if not providers or not includers:
                continue
            # A header of a test folder with several programs serves some of them.
            shared = len(includers) > 1 and not any(t.is_library for t in includers)
            if shared and any(names & self.reachable(t) for t in includers):
                continue
            for includer in includers:
                if names & self.reachable(includer):
                    continue
                wanted = " or ".join(sorted(names))
                if not any(p.is_library for p in providers):
                    problems.append(f'{where}: includes "{text}" ({header_rel}), a file of the'
                                    f" program {wanted}; helpers shared between programs live"
                                    f" in a library (tests/support/)")
                    continue
                problems.append(f'{where}: includes "{text}" ({header_rel}, target {wanted}),'
                                f" but {includer.name} does not link {wanted}")
        return problems


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="The check runs as the ctest case \"layering\" in make test.")
    parser.add_argument("--graph", required=True,
                        help="the target graph written by the configure step (BUILD/layering/targets.txt)")
    parser.add_argument("root", help="the repository's top folder")
    parser.add_argument("files", nargs="*",
                        help="files to check, relative to ROOT (default: every tracked C/C++ file)")
    options = parser.parse_args()

    try:
        targets = read_graph(options.graph)
    except (OSError, ValueError) as error:
        print(f"check-layering: {error}", file=sys.stderr)
        return 2
    layering = Layering(options.root, targets)
    files = options.files or tracked_files(layering.root)
    problems = [p for f in files for p in layering.check_file(f)]
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layering: {len(problems)} include(s) cross the layering", file=sys.stderr)
        return 1
    print(f"check-layering: {len(files)} files, {len(targets)} targets: the layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
